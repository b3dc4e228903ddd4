// "cvscript": scripts run with their output on stdout, compile errors and
// run-time errors on stderr with their places and distinct exit codes,
// compiled code written only when asked and only once complete, and the
// listing of what was written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/ProgramRun.h"
#include "support/TempDirectory.h"

namespace cvtest {
namespace {

namespace fs = std::filesystem;

// Reads the environment at each call. An unset or an empty variable throws, and GoogleTest then
// reports the text as the failure of the test that asked for the path.
std::string CvscriptPath() {
  const char* buildDirectory = std::getenv("CV_BUILD_DIR");
  // The null test has to stand first: the second half dereferences the pointer.
  if (!buildDirectory || !*buildDirectory)
    throw std::runtime_error("CV_BUILD_DIR is not set: run the tests through ctest, or set it to the build directory");
  return std::string(buildDirectory) + "/tools/cvscript/cvscript";
}

// Reads the bytes unchanged, so two files can be compared exactly. A file that cannot be opened
// gives an empty string, the same as an empty file, which is why the tests check for non-empty
// content where existence matters.
std::string ReadHostFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// GoogleTest builds a new fixture object for each test, so every test starts with its own
// directory. The tests that count directory entries rely on that.
class CvscriptTest : public ::testing::Test {
 protected:
  // Writes the source below the test's directory and returns its full path, which the error
  // messages are later compared with. A second call with the same name replaces the first file.
  std::string Script(const std::string& name, const std::string& source) {
    std::string path = Work / name;
    // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
    // closed before the program under test can open it. Binary mode keeps the line ends as
    // written.
    std::ofstream(path, std::ios::binary) << source;
    return path;
  }

  // Puts the program's path in front as the first element; callers pass only what follows it on
  // the command line.
  ProgramResult Run(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{CvscriptPath()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunProgram(argv);
  }

  TempDirectory Work;
};

constexpr const char* Greeting = R"(program Greeting;
var
  I: Integer;
begin
  Write('counting:');
  for I := 1 to 3 do
    Write(' ' + IntToStr(I));
  WriteLn('');
  WriteLn('done');
end.
)";

TEST_F(CvscriptTest, RunPrintsWhatTheScriptWrites) {
  const ProgramResult result = Run({"run", Script("greeting.pas", Greeting)});
  EXPECT_EQ(result.ExitCode, 0) << result.Err;
  // The three Write calls in the loop add " 1", " 2" and " 3" to "counting:", and the empty
  // WriteLn ends the line. The exact comparison shows that Write itself adds neither a blank nor a
  // line break.
  EXPECT_EQ(result.Out, "counting: 1 2 3\ndone\n");
  EXPECT_EQ(result.Err, "");
}

TEST_F(CvscriptTest, CompileErrorsNameFileLineAndColumn) {
  const std::string path = Script("broken.pas",
                                  "var\n"
                                  "  I: Integer;\n"
                                  "begin\n"
                                  "  I := 1\n"
                                  "  WriteLn(IntToStr(I));\n"
                                  "  Foo(I);\n"
                                  "end.\n");
  const ProgramResult result = Run({"run", path});
  EXPECT_EQ(result.ExitCode, 2);
  EXPECT_EQ(result.Out, "");
  EXPECT_TRUE(Contains(result.Err, path + "(5:3): Error: ")) << result.Err;
  // Compilation goes on: the unknown procedure two lines on is reported too.
  EXPECT_TRUE(Contains(result.Err, path + "(6:3): Error: ")) << result.Err;
}

TEST_F(CvscriptTest, RunTimeErrorsGiveProcedureOffsetMessageAndSourcePlace) {
  const std::string path = Script("fails.pas",
                                  "procedure Fail(N: Integer);\n"
                                  "begin\n"
                                  "  WriteLn('before');\n"
                                  "  if N > 0 then\n"
                                  "    RaiseException('the script gave up at ' + IntToStr(N));\n"
                                  "end;\n"
                                  "\n"
                                  "begin\n"
                                  "  Fail(7);\n"
                                  "  WriteLn('never');\n"
                                  "end.\n");
  const ProgramResult result = Run({"run", path});
  EXPECT_EQ(result.ExitCode, 1);
  EXPECT_EQ(result.Out, "before\n");
  // A search backwards from position 0 can match only at position 0, so this tests for a prefix.
  // The offset that follows in the message is not pinned down.
  EXPECT_EQ(result.Err.rfind("Runtime Error (at ", 0), 0u) << result.Err;
  // The bracket and colon end the heading, and the message has a line to itself. The 7 is the
  // argument of the call, joined to the text at run time.
  EXPECT_TRUE(Contains(result.Err, "):\nthe script gave up at 7\n")) << result.Err;
  // Only the line is compared, the column is left open.
  EXPECT_TRUE(Contains(result.Err, "  at " + path + "(5:")) << result.Err;
}

TEST_F(CvscriptTest, EngineErrorsAreRunTimeErrorsToo) {
  const ProgramResult result = Run({"run", Script("divide.pas",
                                                  "var\n"
                                                  "  A, B: Integer;\n"
                                                  "begin\n"
                                                  "  A := 1;\n"
                                                  "  B := 0;\n"
                                                  "  WriteLn(IntToStr(A div B));\n"
                                                  "end.\n")});
  EXPECT_EQ(result.ExitCode, 1);
  EXPECT_EQ(result.Err.rfind("Runtime Error (at ", 0), 0u) << result.Err;
  EXPECT_TRUE(Contains(result.Err, "(6:")) << result.Err;
}

TEST_F(CvscriptTest, ScriptWithoutMainBlockHasNothingToRun) {
  // One procedure and no final block: the source has no syntax error, yet it ends with the exit
  // code of a compile error. The message concerns the whole script, so it names the file without
  // line and column.
  const std::string path = Script("library.pas", "procedure Unused;\nbegin\nend;\n");
  const ProgramResult result = Run({"run", path});
  EXPECT_EQ(result.ExitCode, 2);
  EXPECT_TRUE(Contains(result.Err, path + ": Error: the script has no main block")) << result.Err;
}

TEST_F(CvscriptTest, CompileWritesCodeAndOnRequestDebugInformation) {
  const std::string source = Script("greeting.pas", Greeting);
  ProgramResult result = Run({"compile", source, "-o", Work / "greeting.cvc"});
  ASSERT_EQ(result.ExitCode, 0) << result.Err;
  EXPECT_EQ(result.Out, "");
  EXPECT_FALSE(ReadHostFile(Work / "greeting.cvc").empty());
  // The two entries are greeting.pas and greeting.cvc. The count has to be taken before the second
  // compilation, which adds the directory "out".
  EXPECT_EQ(std::distance(fs::directory_iterator(Work.Path()), fs::directory_iterator()), 2) << "source and code only";

  // The test does not create "out" itself, so success means that the program makes the missing
  // directory. The options stand on both sides of the source file here.
  result = Run({"compile", "-g", Work / "out/greeting.dbg", source, "-o", Work / "out/greeting.cvc"});
  ASSERT_EQ(result.ExitCode, 0) << result.Err;
  // Compiling the same source twice must give the same bytes, with or without -g. The first file
  // is known to be non-empty from the check above, so two failed reads cannot pass as equal.
  EXPECT_EQ(ReadHostFile(Work / "out/greeting.cvc"), ReadHostFile(Work / "greeting.cvc"))
      << "the code holds no debug information";
  EXPECT_FALSE(ReadHostFile(Work / "out/greeting.dbg").empty());
}

TEST_F(CvscriptTest, DisListsCompiledCode) {
  const std::string source = Script("greeting.pas", Greeting);
  // An assertion, because without compiled code there is nothing to list.
  ASSERT_EQ(Run({"compile", source, "-o", Work / "greeting.cvc"}).ExitCode, 0);
  const ProgramResult result = Run({"dis", Work / "greeting.cvc"});
  EXPECT_EQ(result.ExitCode, 0) << result.Err;
  EXPECT_TRUE(Contains(result.Out, "WRITELN")) << result.Out;
  EXPECT_TRUE(Contains(result.Out, "WRITE")) << result.Out;
  EXPECT_EQ(result.Out.back(), '\n');
}

TEST_F(CvscriptTest, DisReportsDamagedCode) {
  ASSERT_EQ(Run({"compile", Script("greeting.pas", Greeting), "-o", Work / "greeting.cvc"}).ExitCode, 0);
  const std::string code = ReadHostFile(Work / "greeting.cvc");
  // Two kinds of damage: code that stops half way, and code whose start is shifted behind foreign
  // text. The second fails from the first byte on, the first only once the data runs out or does
  // not fit.
  for (const std::string& damaged : {code.substr(0, code.size() / 2), "not code at all" + code}) {
    // Opening the stream truncates the file, so nothing of the first round is left in the second.
    std::ofstream(Work / "damaged.cvc", std::ios::binary) << damaged;
    const ProgramResult result = Run({"dis", Work / "damaged.cvc"});
    EXPECT_EQ(result.ExitCode, 1);
    // No part of a listing may come out before the damage is found.
    EXPECT_EQ(result.Out, "");
    // The message starts with the path of the damaged file, not with the program's name.
    EXPECT_EQ(result.Err.rfind(Work / "damaged.cvc: ", 0), 0u) << result.Err;
  }
}

TEST_F(CvscriptTest, CompileErrorLeavesAnExistingOutputAlone) {
  const std::string output = Work / "kept.cvc";
  // Stands for the result of an earlier compilation, which a failed one must not empty or replace.
  std::ofstream(output) << "previous";
  const ProgramResult result = Run({"compile", Script("bad.pas", "begin\n  X := ;\nend.\n"), "-o", output});
  EXPECT_EQ(result.ExitCode, 2);
  EXPECT_EQ(ReadHostFile(output), "previous");
  // The two entries are kept.cvc and bad.pas; a temporary file left behind would be a third.
  EXPECT_EQ(std::distance(fs::directory_iterator(Work.Path()), fs::directory_iterator()), 2) << "no temporary left";
}

TEST_F(CvscriptTest, UnwritableOutputFailsWithoutLeftovers) {
  // The output path is a directory with a file in it, so the compiled code cannot be put there.
  // The script itself is correct, which gives exit code 1 and not the 2 of a compile error.
  fs::create_directories(Work / "taken");
  std::ofstream(Work / "taken/file") << "x";
  const ProgramResult result = Run({"compile", Script("greeting.pas", Greeting), "-o", Work / "taken"});
  EXPECT_EQ(result.ExitCode, 1);
  EXPECT_TRUE(Contains(result.Err, "cvscript: ")) << result.Err;
  // The iterator does not descend: it counts greeting.pas and "taken", but not the file inside
  // "taken".
  EXPECT_EQ(std::distance(fs::directory_iterator(Work.Path()), fs::directory_iterator()), 2);
}

TEST_F(CvscriptTest, WrongCommandLinesExplainThemselves) {
  const std::string source = Script("greeting.pas", Greeting);
  // Text is a part of stderr, not the whole of it, so a row can give just the words that matter.
  struct Case {
    std::vector<std::string> Arguments;
    int ExitCode;
    std::string Text;
  };
  // Exit code 3 stands for a command line that makes no sense. The last two rows are well formed
  // but name a file that cannot be read, so they end with 1.
  const Case cases[] = {
      {{}, 3, "cvscript: nothing to do. Type \"cvscript --help\" for help."},
      {{"execute", source}, 3, "cvscript: unknown command execute."},
      {{"run"}, 3, "cvscript run: expected one script file."},
      {{"run", source, source}, 3, "cvscript run: expected one script file."},
      {{"compile", source}, 3, "cvscript compile: expected FILE -o OUT."},
      {{"compile", source, "-o"}, 3, "cvscript compile: -o needs a file name."},
      {{"compile", source, "--fast", "-o", Work / "x"}, 3, "cvscript compile: unknown option --fast."},
      {{"compile", source, source, "-o", Work / "x"}, 3, "cvscript compile: one script file only"},
      {{"compile", source, "-o", Work / "x", "-g", Work / "x"}, 3, "need two files"},
      {{"dis"}, 3, "cvscript dis: expected one compiled code file."},
      {{"run", Work / "missing.pas"}, 1, "cvscript: cannot read " + Work / "missing.pas" + ": no such file"},
      {{"run", Work.Path()}, 1, "cvscript: cannot read " + Work.Path() + ": not a file"},
  };
  for (const Case& c : cases) {
    const ProgramResult result = Run(c.Arguments);
    // The loop goes on after a failed row, so the expected text is printed to tell which row it
    // was.
    EXPECT_EQ(result.ExitCode, c.ExitCode) << c.Text;
    EXPECT_TRUE(Contains(result.Err, c.Text)) << result.Err;
    EXPECT_EQ(result.Out, "");
  }
  const ProgramResult help = Run({"--help"});
  EXPECT_EQ(help.ExitCode, 0);
  // Help that was asked for goes to stdout with exit code 0, while the complaints above leave
  // stdout empty.
  EXPECT_EQ(help.Out.rfind("Usage: cvscript run FILE\n", 0), 0u) << help.Out;
}

}  // namespace
}  // namespace cvtest
