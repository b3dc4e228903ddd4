// The language, construct by construct: each script in scripts/ states what
// it prints (// expect: TEXT), the compile errors it has
// (// expect error LINE:COL: TEXT) or the run-time error it ends in
// (// expect runtime error LINE:COL: TEXT). One test per script.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ScriptHarness.h"

namespace {

// The path comes from __FILE__, so scripts are read from the source tree the test was compiled in,
// not from beside the test binary.
std::filesystem::path ScriptDir() { return std::filesystem::path(__FILE__).parent_path() / "scripts"; }

// The stem of each .pas file becomes a test parameter. directory_iterator gives no fixed order, so
// the sort keeps the order of the tests the same on every machine. Only this one directory is
// read, not folders below it.
std::vector<std::string> ScriptNames() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(ScriptDir()))
    if (entry.path().extension() == ".pas") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

struct Expectations {
  std::string Output;
  std::vector<std::string> CompileErrors;  // "LINE:COL: TEXT"
  std::string RuntimeError;                // "LINE:COL: TEXT"
};

Expectations Read(const std::string& source) {
  Expectations e;
  std::istringstream lines(source);
  std::string line;
  // Copies whatever follows the marker up to the end of the current line into out. It leaves out
  // alone when the marker is missing, and it reads line by reference, so it sees each new line of
  // the loop.
  auto after = [&](const std::string& marker, std::string& out) {
    std::size_t at = line.find(marker);
    if (at == std::string::npos) return false;
    out = line.substr(at + marker.size());
    return true;
  };
  while (std::getline(lines, line)) {
    std::string text;
    // A line counts for one marker only, the first that matches here. Run-time errors do not add
    // up: the last one wins. A bare "// expect:" with nothing after it stands for an empty printed
    // line.
    if (after("// expect runtime error ", text))
      e.RuntimeError = text;
    else if (after("// expect error ", text))
      e.CompileErrors.push_back(text);
    else if (after("// expect: ", text))
      e.Output += text + "\n";
    else if (line.find("// expect:") != std::string::npos && after("// expect:", text) && text.empty())
      e.Output += "\n";
  }
  return e;
}

class LanguageTest : public testing::TestWithParam<std::string> {};

TEST_P(LanguageTest, Script) {
  std::ifstream file(ScriptDir() / (GetParam() + ".pas"), std::ios::binary);
  std::string source((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  Expectations expected = Read(source);
  cvtest::ScriptHarness harness;
  cvtest::ScriptRun run = harness.Run(source);

  std::vector<std::string> errors;
  for (const auto& e : run.CompileErrors)
    errors.push_back(std::to_string(e.Line) + ":" + std::to_string(e.Column) + ": " + e.Text);
  // Order matters as well as text, so a script must list its errors in the order the compiler
  // reports them. A script that expects errors ends here, since it has nothing to run.
  EXPECT_EQ(errors, expected.CompileErrors);
  if (!expected.CompileErrors.empty()) return;
  ASSERT_TRUE(run.Loaded) << run.Error.Message;
  if (expected.RuntimeError.empty()) {
    EXPECT_TRUE(run.Succeeded) << run.Error.Message << " at " << run.ErrorLine << ":" << run.ErrorColumn;
  } else {
    EXPECT_FALSE(run.Succeeded);
    EXPECT_EQ(std::to_string(run.ErrorLine) + ":" + std::to_string(run.ErrorColumn) + ": " + run.Error.Message,
              expected.RuntimeError);
  }
  // Compared after a run-time error too, so a failing script must also state what it printed
  // before it failed.
  EXPECT_EQ(run.Output, expected.Output);
}

// The file name becomes the test name, and GoogleTest accepts only letters, digits and underscores
// there, so script files must be named accordingly.
INSTANTIATE_TEST_SUITE_P(Scripts, LanguageTest, testing::ValuesIn(ScriptNames()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
