#include "support/HeldNameLookup.h"

// WinINet looks names up inside the system's own libraries, where a test program cannot reach:
// nothing is held here, and the tests that need a hold skip.

namespace tarnwell::test
{

bool HeldNameLookup::isAvailable() { return false; }

HeldNameLookup::HeldNameLookup (std::string, std::string, int) {}
HeldNameLookup::~HeldNameLookup() {}

void HeldNameLookup::release() {}

bool HeldNameLookup::waitForLookups (int, int) const { return false; }
bool HeldNameLookup::waitUntilNoneWaits (int) const { return true; }

} // namespace tarnwell::test
