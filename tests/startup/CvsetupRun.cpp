#include "CvsetupRun.h"

#include <cstdlib>
#include <filesystem>

namespace startuptest {

std::string CvsetupPath() {
  const char* build = std::getenv("CV_BUILD_DIR");
  if (!build) return std::string();
  const std::string path = std::string(build) + "/tools/cvsetup/cvsetup";
  return std::filesystem::exists(path) ? path : std::string();
}

cvtest::ProgramResult RunCvsetup(const std::string& program, const std::vector<std::string>& arguments,
                                 const std::string& prefix, const std::string& input) {
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  // With a screen (or a Qt platform named, as the test runner does) the
  // engine's boxes would wait for a user instead of reading standard input.
  return cvtest::RunProgram(argv,
                            {{"WINEPREFIX", prefix},
                             {"USER", "tester"},
                             {"LC_ALL", "C"},
                             {"LANG", std::nullopt},
                             {"DISPLAY", std::nullopt},
                             {"WAYLAND_DISPLAY", std::nullopt},
                             {"QT_QPA_PLATFORM", std::nullopt}},
                            input);
}

}  // namespace startuptest
