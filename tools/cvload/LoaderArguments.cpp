/*
 * Splits the command line in one pass: options are taken until the first argument that is not one,
 * which is the package, and the rest is copied unread for the engine.
 */
#include "LoaderArguments.h"

namespace cvload {

TLoaderArguments ParseLoaderArguments(const std::vector<std::string>& arguments) {
  TLoaderArguments parsed;
  std::size_t at = 0;
  for (; at < arguments.size(); ++at) {
    const std::string& argument = arguments[at];
    // Returns at once, so help works without a package and whatever follows is not checked.
    if (argument == "--help" || argument == "-h") {
      parsed.Help = true;
      return parsed;
    }
    if (argument == "--verbose" || argument == "-v") {
      parsed.Verbose = true;
    } else if (argument == "--cvsetup") {
      if (at + 1 == arguments.size() || arguments[at + 1].empty())
        throw EUsageError("--cvsetup needs the path of the engine");
      parsed.Cvsetup = arguments[++at];
    } else if (argument == "--") {
      // Steps over the "--", so that a package whose name starts with a dash can be given.
      ++at;
      break;
    } else if (argument.starts_with("-")) {
      throw EUsageError("unknown option '" + argument + "'");
    } else {
      break;
    }
  }
  if (at == arguments.size() || arguments[at].empty()) throw EUsageError("which package? None was named");
  parsed.Package = arguments[at];
  // The check above guarantees that at is a valid index, so at + 1 is at most the end and the list
  // may be empty.
  parsed.Switches.assign(arguments.begin() + static_cast<std::ptrdiff_t>(at) + 1, arguments.end());
  return parsed;
}

}  // namespace cvload
