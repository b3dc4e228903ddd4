// The three operations of reg, on arguments already taken apart. Each
// returns the exit code, or throws ERegError with reg's message.
#pragma once

#include "RegArguments.h"
#include "RegSession.h"

namespace cvprefix {

int RunRegQuery(const RegQueryArguments& arguments, RegSession& session);
int RunRegAdd(const RegAddArguments& arguments, RegSession& session);
int RunRegDelete(const RegDeleteArguments& arguments, RegSession& session);

}  // namespace cvprefix
