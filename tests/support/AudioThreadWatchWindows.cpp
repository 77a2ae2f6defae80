#include "support/AudioThreadWatch.h"

// A DLL's allocations and locks go straight to the system's own libraries, which a test program
// cannot interpose: nothing is counted here, and the tests that need the watch skip.

namespace tarnwell::test
{

const bool AudioThreadWatch::active = false;

int AudioThreadWatch::allocations() noexcept { return 0; }
int AudioThreadWatch::locks() noexcept { return 0; }

AudioThreadWatch::Scope::Scope() noexcept {}
AudioThreadWatch::Scope::~Scope() {}

} // namespace tarnwell::test
