// The platform family and the rights of the user running the engine.
#pragma once

namespace sysops {

// True on the NT family (GetVersionEx's platform id).
bool UsingWinNT();
// Membership of BUILTIN\Administrators; always true outside the NT family.
bool IsAdminLoggedOn();
// Membership of BUILTIN\Power Users; always true outside the NT family.
bool IsPowerUserLoggedOn();

}  // namespace sysops
