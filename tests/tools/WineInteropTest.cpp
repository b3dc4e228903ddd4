// cvprefix and Wine on the same prefix: a prefix made by wineboot is read by
// cvprefix, values cvprefix writes are read by Wine's reg, and values Wine's
// reg writes are read by cvprefix, compared line for line (Wine's "\r\n"
// taken as "\n"). Wine starts slowly, so the whole file shares one prefix and
// one Wine session per test program run, on a copy of the wineboot prefix
// that every test process of a run shares. Skipped when Wine is not installed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "ToolPrefix.h"
#include "support/ProgramRun.h"
#include "support/TempDirectory.h"
#include "support/WinePrograms.h"
#include "win/prefix/CodePage.h"

namespace cvtest {
namespace {

// Binary mode keeps "\r" and the bytes of UTF-16 files as they are. A file that does not exist
// reads as an empty string, so output that Wine failed to write shows up later as a failed
// comparison.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

// Removes every "\r" in the text, not just those in front of "\n".
std::string WithoutCarriageReturns(std::string text) {
  std::erase(text, '\r');
  return text;
}

// A .reg file as Wine's reg exports it: UTF-16LE with a byte order mark.
std::string ReadUtf16File(const std::string& path) {
  // Must be read as raw bytes, since the "\r" can only be removed once the UTF-16 units have been
  // converted to UTF-8.
  std::string bytes = ReadFile(path);
  std::u16string units;
  // Starts at 2 to step over the byte order mark, and the bound i + 1 leaves out an odd last byte.
  // The low byte comes first: AC 20 becomes 0x20AC, the euro sign. The casts to unsigned char keep
  // bytes from 0x80 up from being sign-extended into the high half.
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
    units.push_back(
        static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8));
  return WithoutCarriageReturns(win::prefix::CodePage::Utf16ToUtf8(units));
}

// The values both sides write, as "reg add" options after the key.
const std::vector<std::vector<std::string>> ValueOptions = {
    {"/ve", "/d", "dflt"},
    {"/v", "sz", "/d", "hello world"},
    {"/v", "empty"},
    {"/v", "ex", "/t", "REG_EXPAND_SZ", "/d", "%SystemRoot%\\x"},
    {"/v", "ms", "/t", "REG_MULTI_SZ", "/d", "a\\0b\\0c"},
    {"/v", "ms0", "/t", "REG_MULTI_SZ", "/d", ""},
    {"/v", "dw", "/t", "REG_DWORD", "/d", "123"},
    {"/v", "dwmax", "/t", "REG_DWORD", "/d", "0xffffffff"},
    {"/v", "be", "/t", "REG_DWORD_BIG_ENDIAN", "/d", "5"},
    {"/v", "bin", "/t", "REG_BINARY", "/d", "0102abCD"},
    {"/v", "bin0", "/t", "REG_BINARY"},
    {"/v", "none", "/t", "REG_NONE", "/d", "abc"},
    {"/v", "none0", "/t", "REG_NONE"},
};

// A tree of the values above, a subkey with a value and an empty subkey
// (Wine's reg gives a key it creates an empty default value; deleting a
// child leaves the key really empty on both sides).
std::vector<std::vector<std::string>> TreeCommands(const std::string& key) {
  // The commands leave out the leading "reg", because one caller inserts it as an argument and the
  // other writes it into a batch file.
  std::vector<std::vector<std::string>> commands;
  for (const std::vector<std::string>& options : ValueOptions) {
    std::vector<std::string> command{"add", key};
    command.insert(command.end(), options.begin(), options.end());
    // Keeps reg from asking before it overwrites a value, as nobody is there to answer in the
    // batch run.
    command.push_back("/f");
    commands.push_back(command);
  }
  commands.push_back({"add", key + "\\Sub", "/v", "x", "/d", "y", "/f"});
  // Creating the child creates Empty along the way, so the delete that follows must come after it
  // and leaves Empty with no child.
  commands.push_back({"add", key + "\\Empty\\Child", "/v", "x", "/d", "y", "/f"});
  commands.push_back({"delete", key + "\\Empty\\Child", "/f"});
  return commands;
}

// Writes the same key and value name in both views with different data, so a mix-up of the views
// shows in the text. The tag tells who wrote it: "from32" with "tool" gives "from32tool".
std::vector<std::vector<std::string>> ViewCommands(const std::string& key, const std::string& tag) {
  return {{"add", key, "/v", "where", "/d", "from64" + tag, "/reg:64", "/f"},
          {"add", key, "/v", "where", "/d", "from32" + tag, "/reg:32", "/f"}};
}

// Prepares one argument for a line of a batch file. There cmd expands %NAME%, so each % is
// doubled: %SystemRoot%\x is written as %%SystemRoot%%\x and reaches reg unexpanded. Quotes go
// around arguments with a space and around the empty one, which would otherwise vanish and leave
// "/d" without its data. Quotes and cmd operators inside an argument are not escaped, so the
// values above must not contain them.
std::string BatchArgument(const std::string& argument) {
  std::string escaped;
  for (char c : argument) escaped += c == '%' ? std::string("%%") : std::string(1, c);
  return escaped.empty() || escaped.find(' ') != std::string::npos ? "\"" + escaped + "\"" : escaped;
}

// What the files hold: "reg query" outputs Wine wrote in its session.
struct WineSession {
  // Keyed by the name of the output file without ".txt", such as "tool-tree".
  std::map<std::string, std::string> Outputs;
  // The exported CvToolExport key, converted to UTF-8 with "\n" line ends.
  std::string Export;
};

// Owns the copied prefix and the single Wine session on it. The session's results are kept as
// text, so tests can compare them after Wine has ended.
class SharedWinePrefix {
 public:
  // Members are initialized in the order of their declaration: Wine, then Root, then Directory,
  // which needs Root. The body must use the member Wine, because the parameter has been moved
  // from. Working on a copy keeps the tests' keys out of the prefix that other processes share.
  explicit SharedWinePrefix(WinePrograms wine) : Wine(std::move(wine)), Directory(Root / "wine") {
    CopyWinePrefix(WineBootedPrefix(Wine), Directory);
  }
  // A second object for the same directory would stop the same server again when destroyed.
  SharedWinePrefix(const SharedWinePrefix&) = delete;
  SharedWinePrefix& operator=(const SharedWinePrefix&) = delete;
  // The destructor body runs before the members are destroyed, so the server is told to stop while
  // Root still exists.
  ~SharedWinePrefix() { RunWine({Wine.Server, "-k"}); }

  // WINEPREFIX ties every Wine program, wineserver included, to this copy and not to the user's
  // own prefix. WINEDEBUG=-all silences Wine's debug messages, which would otherwise mix with the
  // error output.
  ProgramResult RunWine(const std::vector<std::string>& argv) const {
    return RunProgram(argv, {{"WINEPREFIX", Directory},
                             {"WINEDEBUG", "-all"},
                             {"WINEDLLOVERRIDES", WineTestDllOverrides},
                             {"DISPLAY", std::nullopt},
                             {"WAYLAND_DISPLAY", std::nullopt}});
  }

  // The message uses argv[1], so callers must pass a program and at least one argument.
  void RunOrThrow(const std::vector<std::string>& argv) const {
    ProgramResult result = RunWine(argv);
    if (result.ExitCode != 0)
      throw std::runtime_error(argv[0] + " " + argv[1] + " failed (" + std::to_string(result.ExitCode) +
                               "): " + result.Out + result.Err);
  }

  // "wineserver -w" returns once the server of this prefix has ended.
  void WaitForServer() const { RunWine({Wine.Server, "-w"}); }

  ProgramResult Cvprefix(const std::vector<std::string>& arguments) const { return RunCvprefix(arguments, Directory); }

  // cvprefix writes its keys, then one Wine session reads them and writes its own.
  const WineSession& Session() {
    // The session runs on first demand and its result is kept for later tests. If RunSession
    // throws, Session_ stays empty and the next caller tries again.
    if (!Session_) Session_ = RunSession();
    return *Session_;
  }

  const WinePrograms Wine;

 private:
  // The order is fixed by who may write when. cvprefix refuses to write while a Wine server runs,
  // so its commands come first. Then a single batch file lets Wine read those keys and write its
  // own, and the output files are read after the server has ended.
  WineSession RunSession() {
    std::vector<std::vector<std::string>> toolCommands = TreeCommands("HKCU\\Software\\CvFromTool");
    for (const std::vector<std::string>& command : ViewCommands("HKLM\\Software\\CvToolView", "tool"))
      toolCommands.push_back(command);
    // These values sit in a key of their own because they are checked through Wine's export and
    // not by comparing query output, as the CvFromTool tree is.
    toolCommands.push_back(
        {"add", "HKCU\\Software\\CvToolExport", "/v", "qw", "/t", "REG_QWORD", "/d", "0x123456789abcdef0", "/f"});
    toolCommands.push_back({"add", "HKCU\\Software\\CvToolExport", "/v", "n\u00e4m\u00e9", "/d", "caf\u00e9 \u20ac5"});
    // Each command is copied, since "reg" is inserted at its front.
    for (std::vector<std::string> command : toolCommands) {
      command.insert(command.begin(), "reg");
      ProgramResult result = Cvprefix(command);
      if (result.ExitCode != 0) throw std::runtime_error("cvprefix failed: " + result.Err);
    }

    // The directory that Wine programs see as C:\cvinterop.
    const std::string work = Directory + "/drive_c/cvinterop";
    std::filesystem::create_directories(work);
    std::string unicode =
        "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\CvWineUnicode]\r\n"
        "\"Gr\u00fc\u00dfe\"=\"\u20ac caf\u00e9\"\r\n\r\n";
    std::u16string units = win::prefix::CodePage::Utf8ToUtf16(unicode);
    std::ofstream unicodeFile(work + "/unicode.reg", std::ios::binary);
    // The two bytes are the little-endian byte order mark. The loop below then writes each unit
    // with its low byte first, so U+20AC goes out as AC 20.
    unicodeFile << "\xff\xfe";
    for (char16_t unit : units) unicodeFile << static_cast<char>(unit & 0xFF) << static_cast<char>(unit >> 8);
    // Without this the text could still sit in the stream's buffer when regedit reads the file,
    // because unicodeFile lives until the function returns.
    unicodeFile.close();

    std::vector<std::vector<std::string>> wineCommands = TreeCommands("HKCU\\Software\\CvFromWine");
    for (const std::vector<std::string>& command : ViewCommands("HKLM\\Software\\CvWineView", "wine"))
      wineCommands.push_back(command);
    wineCommands.push_back(
        {"add", "HKCU\\Software\\CvWineQword", "/v", "qw", "/t", "REG_QWORD", "/d", "0x123456789abcdef0", "/f"});
    std::ostringstream batch;
    batch << "@echo off\r\n";
    // The key serves as output file name and as key in WineSession::Outputs, and its beginning
    // decides when the query runs: "tool" queries come before Wine's own writes, "wine" queries
    // after them. A name that starts with neither is never run.
    std::map<std::string, std::string> queries{
        {"tool-tree", "HKCU\\Software\\CvFromTool /s"},        {"tool-view32", "HKLM\\Software\\CvToolView /reg:32"},
        {"tool-view64", "HKLM\\Software\\CvToolView /reg:64"}, {"wine-tree", "HKCU\\Software\\CvFromWine /s"},
        {"wine-view32", "HKLM\\Software\\CvWineView /reg:32"}, {"wine-view64", "HKLM\\Software\\CvWineView /reg:64"},
    };
    for (const auto& [file, arguments] : queries)
      if (file.starts_with("tool")) batch << "reg query " << arguments << " > C:\\cvinterop\\" << file << ".txt\r\n";
    batch << "reg export HKCU\\Software\\CvToolExport C:\\cvinterop\\tool-export.reg /y > NUL\r\n";
    for (const std::vector<std::string>& command : wineCommands) {
      batch << "reg";
      for (const std::string& argument : command) batch << " " << BatchArgument(argument);
      batch << " > NUL\r\n";
    }
    // /s imports without a confirmation dialog, which would block the batch file.
    batch << "regedit /s C:\\cvinterop\\unicode.reg\r\n";
    for (const auto& [file, arguments] : queries)
      if (file.starts_with("wine")) batch << "reg query " << arguments << " > C:\\cvinterop\\" << file << ".txt\r\n";
    // The temporary stream is destroyed at the end of this statement, so the batch file is
    // complete on disk before cmd starts.
    std::ofstream(work + "/run.bat", std::ios::binary) << batch.str();

    RunOrThrow({Wine.Wine, "cmd", "/c", "C:\\cvinterop\\run.bat"});
    // Wine's registry reaches the files only when its server ends.
    WaitForServer();

    WineSession session;
    for (const auto& [file, arguments] : queries)
      session.Outputs[file] = WithoutCarriageReturns(ReadFile(work + "/" + file + ".txt"));
    session.Export = ReadUtf16File(work + "/tool-export.reg");
    return session;
  }

  TempDirectory Root;
  const std::string Directory;
  std::optional<WineSession> Session_;
};

// Connects each test with the one SharedWinePrefix of the process.
class WineInteropTest : public testing::Test {
 protected:
  void SetUp() override {
    // The search for Wine happens once per process, and its result holds for all tests here.
    static const std::optional<WinePrograms> wine = FindWine();
    // Skipping in SetUp also keeps the test body from running, so no test gets to use the null
    // Prefix.
    if (!wine) GTEST_SKIP() << "Wine is not installed (wine or wine64, and wineserver): interop tests skipped";
    // As a function static it outlives the fixtures and is destroyed at program exit, which also
    // stops the server.
    static std::unique_ptr<SharedWinePrefix> shared;
    if (!shared) shared = std::make_unique<SharedWinePrefix>(*wine);
    Prefix = shared.get();
  }

  // A failing query is reported here, but its output is still returned, so the caller's comparison
  // shows what was printed.
  std::string Query(const std::vector<std::string>& arguments) const {
    std::vector<std::string> command{"reg", "query"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    ProgramResult result = Prefix->Cvprefix(command);
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    return result.Out;
  }

  SharedWinePrefix* Prefix = nullptr;
};

TEST_F(WineInteropTest, ReadsAPrefixMadeByWineboot) {
  EXPECT_EQ(Query({"HKLM\\Software\\Microsoft\\Windows\\CurrentVersion", "/v", "ProgramFilesDir"}),
            "\nHKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\n"
            "    ProgramFilesDir    REG_SZ    C:\\Program Files\n\n");
}

// Equal output alone would also pass if both programs lost or confused the same data, so literal
// lines are checked as well. The binary value is typed as 0102abCD and must appear as 0102ABCD. In
// the export the QWORD 0x123456789abcdef0 appears lowest byte first, from f0 to 12.
TEST_F(WineInteropTest, WineReadsWhatCvprefixWrote) {
  const WineSession& session = Prefix->Session();
  EXPECT_EQ(session.Outputs.at("tool-tree"), Query({"HKCU\\Software\\CvFromTool", "/s"}));
  EXPECT_NE(session.Outputs.at("tool-tree").find("    bin    REG_BINARY    0102ABCD\n"), std::string::npos);
  EXPECT_EQ(session.Outputs.at("tool-view32"), Query({"HKLM\\Software\\CvToolView", "/reg:32"}));
  EXPECT_EQ(session.Outputs.at("tool-view64"), Query({"HKLM\\Software\\CvToolView", "/reg:64"}));
  EXPECT_NE(session.Outputs.at("tool-view32").find("from32tool"), std::string::npos);
  EXPECT_NE(session.Outputs.at("tool-view64").find("from64tool"), std::string::npos);
  // Wine 8's reg query shows REG_QWORD data as "(null)"; its export shows the bytes.
  EXPECT_TRUE(HasLine(session.Export, "\"qw\"=hex(b):f0,de,bc,9a,78,56,34,12")) << session.Export;
  EXPECT_TRUE(HasLine(session.Export, "\"n\u00e4m\u00e9\"=\"caf\u00e9 \u20ac5\"")) << session.Export;
}

// The opposite direction: Wine's own query output is the expectation for cvprefix. The QWORD and
// the imported Unicode key are compared with literal text instead, as the session holds no Wine
// query output for them.
TEST_F(WineInteropTest, CvprefixReadsWhatWineWrote) {
  const WineSession& session = Prefix->Session();
  EXPECT_EQ(Query({"HKCU\\Software\\CvFromWine", "/s"}), session.Outputs.at("wine-tree"));
  EXPECT_NE(session.Outputs.at("wine-tree").find("    ms    REG_MULTI_SZ    a\\0b\\0c\n"), std::string::npos);
  EXPECT_EQ(Query({"HKLM\\Software\\CvWineView", "/reg:32"}), session.Outputs.at("wine-view32"));
  EXPECT_EQ(Query({"HKLM\\Software\\CvWineView", "/reg:64"}), session.Outputs.at("wine-view64"));
  EXPECT_NE(session.Outputs.at("wine-view32").find("from32wine"), std::string::npos);
  EXPECT_EQ(Query({"HKCU\\Software\\CvWineQword", "/v", "qw"}),
            "\nHKEY_CURRENT_USER\\Software\\CvWineQword\n    qw    REG_QWORD    0x123456789abcdef0\n\n");
  EXPECT_EQ(Query({"HKCU\\Software\\CvWineUnicode"}),
            "\nHKEY_CURRENT_USER\\Software\\CvWineUnicode\n    Gr\u00fc\u00dfe    REG_SZ    \u20ac caf\u00e9\n\n");
}

// "wineserver -p" starts a server that stays alive with no program attached, which gives the
// refusal something to meet.
TEST_F(WineInteropTest, RefusesThePrefixWhileAWineServerRuns) {
  Prefix->RunOrThrow({Prefix->Wine.Server, "-p"});
  ProgramResult refused = Prefix->Cvprefix({"reg", "add", "HKCU\\Software\\CvWhileRunning", "/f"});
  // The server is stopped and waited for before anything is checked, so the next test and the last
  // query below find the prefix free.
  Prefix->RunWine({Prefix->Wine.Server, "-k"});
  Prefix->WaitForServer();
  EXPECT_EQ(refused.ExitCode, 1);
  EXPECT_EQ(refused.Out, "");
  // Only the ten characters of the "cvprefix: " lead-in are fixed; the rest of the message may
  // change.
  EXPECT_EQ(refused.Err.substr(0, 10), "cvprefix: ") << refused.Err;
  // With the server gone, exit code 1 now means that the key does not exist: the refused command
  // wrote nothing.
  EXPECT_EQ(Prefix->Cvprefix({"reg", "query", "HKCU\\Software\\CvWhileRunning"}).ExitCode, 1);
}

}  // namespace
}  // namespace cvtest
