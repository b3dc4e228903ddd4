// cvload: the loader of a single package file. It reads the offset table at
// the end of the package, offers a window for the engine to report to,
// starts cvsetup with the loader's arguments (/SL4, that window's handle, the
// package as a Windows path of the prefix, the two offsets) and the user's
// switches, passes cvsetup's exit code back, and restarts the prefix when
// the engine asked for it.
#include <iostream>
#include <string>
#include <vector>

#include "Loader.h"
#include "LoaderArguments.h"
#include "Usage.h"

int main(int argc, char** argv) {
  try {
    const cvload::TLoaderArguments arguments =
        cvload::ParseLoaderArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (arguments.Help) {
      std::cout << cvload::Usage();
      return 0;
    }
    return cvload::RunLoader(arguments, std::cerr);
  } catch (const cvload::EUsageError& error) {
    std::cerr << "cvload: " << error.what() << ". Type \"cvload --help\" for help.\n";
    return 1;
  } catch (const std::exception& error) {
    std::cerr << "cvload: " << error.what() << '\n';
    return 1;
  }
}
