// One run of a package through the loader: the window the engine reports
// to, the engine started with the loader's arguments, its end awaited while
// the window takes the engine's messages, and the restart it asked for.
#pragma once

#include <ostream>

#include "LoaderArguments.h"

namespace cvload {

// The exit code of the engine. Raises an exception with the text for the
// user when the package cannot be run or the restart fails; what --verbose
// tells goes to err.
int RunLoader(const TLoaderArguments& arguments, std::ostream& err);

}  // namespace cvload
