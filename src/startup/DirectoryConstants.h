// The start-up step that fixes the directory constants {win} to
// {sysuserinfoorg} and creates {tmp}, the private temporary directory of the
// run, on the way.
#pragma once

#include <functional>

namespace startup {

// In this order: {win}, {sys}, {sd}, {tmp} (created), then
// afterTempDirectory (start-up loads its libraries there), then {pf}, {cf},
// the fonts fallback, {dao}, {cmd}, {sysuserinfoname} and
// {sysuserinfoorg}. A temporary directory that cannot be created raises
// message 88.
void InitDirectoryConstants(const std::function<void()>& afterTempDirectory = {});

}  // namespace startup
