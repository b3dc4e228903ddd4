/*
 * Makes a fresh prefix in the default directory or in the one given, and reports which. The
 * arguments are checked before the layout is built, and the layout is tested for an existing
 * prefix before anything is created. Finding one counts as success, so the command can be repeated
 * without harm to it.
 */
#include "InitCommand.h"

#include <filesystem>
#include <ostream>

#include "Usage.h"
#include "win/prefix/FreshPrefix.h"
#include "win/prefix/PrefixLayout.h"

namespace cvprefix {

namespace {

// Wine wants an absolute WINEPREFIX; the layout names the directory without
// a trailing '/'.
std::string AbsoluteDirectory(const std::string& directory) {
  // In /home/u, "work/../p/" becomes "/home/u/p/" and then loses its last slash; the size test
  // below keeps "/" itself.
  std::string absolute = std::filesystem::absolute(directory).lexically_normal().string();
  while (absolute.size() > 1 && absolute.back() == '/') absolute.pop_back();
  return absolute;
}

}  // namespace

int RunInitCommand(const std::vector<std::string>& arguments, Console& console) {
  if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
    console.Out << InitUsage();
    return 0;
  }
  // A leading '-' is taken for a mistyped option, not a directory name.
  if (arguments.size() > 1 || (arguments.size() == 1 && arguments[0].starts_with('-'))) {
    console.Err << "cvprefix: init takes one directory at most. Type \"cvprefix init --help\" for help.\n";
    return 1;
  }
  win::prefix::PrefixLayout layout = win::prefix::DefaultPrefixLayout();
  if (!arguments.empty()) {
    if (arguments[0].empty()) {
      console.Err << "cvprefix: the directory name is empty.\n";
      return 1;
    }
    layout.Directory = AbsoluteDirectory(arguments[0]);
  }
  if (win::prefix::PrefixExists(layout)) {
    console.Out << "A prefix exists already in " << layout.Directory << "; it was left as it is.\n";
    return 0;
  }
  win::prefix::CreateFreshPrefix(layout);
  console.Out << "Created a fresh prefix in " << layout.Directory << ".\n";
  return 0;
}

}  // namespace cvprefix
