#include "platform/SystemWindows.h"

namespace korvo
{

// Windows' windows need nothing from a window manager.
void SystemWindows::prepareForEditor() {}

} // namespace korvo
