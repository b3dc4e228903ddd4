/*
 * Checks that documents and URLs go to the desktop's opener, that programs are started directly,
 * and that failures come back as shell error codes. The fixture puts a fake xdg-open at the head
 * of PATH; that script logs its argument and working directory in a file, which the tests read
 * back through Opened(). Programs are scripts too, and prove that they ran by writing a file.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "PrefixFiles.h"
#include "support/TempPrefix.h"
#include "sysops/InstExec.h"
#include "win/Api.h"

namespace {

using sysopstest::ReadHostFile;
using sysopstest::WriteHostFile;
using sysopstest::WriteHostScript;

// A desktop whose xdg-open writes down what it was asked to open and its
// directory, and answers with the exit code in the file "answer" beside it.
class InstShellExecOnAPrefix : public testing::Test {
 protected:
  void SetUp() override {
    const char* path = std::getenv("PATH");
    SavedPath = path ? path : "";
    WriteHostScript(Prefix, "desktop/xdg-open",
                    "echo \"$1\" >> \"$(dirname \"$0\")/opened\"\npwd >> \"$(dirname \"$0\")/opened\"\n"
                    "exit $(cat \"$(dirname \"$0\")/answer\" 2>/dev/null || echo 0)\n");
    // The fake directory has to come first so that it hides an xdg-open of the host, while the
    // rest of PATH stays reachable for the dirname and cat the script calls.
    setenv("PATH", (Prefix.HostPath("desktop") + ":" + SavedPath).c_str(), 1);
  }
  void TearDown() override { setenv("PATH", SavedPath.c_str(), 1); }

  std::string Opened() { return ReadHostFile(Prefix, "desktop/opened"); }

  cvtest::TempPrefix Prefix;
  std::string SavedPath;
};

TEST_F(InstShellExecOnAPrefix, OpensDocumentsAndUrlsWithTheDesktop) {
  WriteHostFile(Prefix, "drive_c/Docs/Read Me.txt", "text");
  win::DWORD error = 0;
  EXPECT_TRUE(sysops::InstShellExec("C:\\docs\\read me.txt", "", "", win::SW_SHOWNORMAL, error));
  EXPECT_TRUE(sysops::InstShellExec("https://example.org/a?b=c", "", "C:\\Docs", win::SW_SHOWNORMAL, error));
  // Each call logs two lines, the argument and then the directory. The first call passed no
  // directory, so the document's own folder is expected, and both paths come back in the case used
  // on disk.
  EXPECT_EQ(Opened(), Prefix.HostPath("drive_c/Docs/Read Me.txt") + "\n" + Prefix.HostPath("drive_c/Docs") +
                          "\nhttps://example.org/a?b=c\n" + Prefix.HostPath("drive_c/Docs") + "\n");
}

TEST_F(InstShellExecOnAPrefix, ReportsWhatCouldNotBeOpened) {
  WriteHostFile(Prefix, "drive_c/Docs/a.xyz", "data");
  WriteHostFile(Prefix, "desktop/answer", "3");  // no handler for the type
  struct Case {
    const char* File;
    win::DWORD Error;
  };
  const Case cases[] = {
      {"C:\\Docs\\missing.txt", win::SE_ERR_FNF},
      {"C:\\No Such Dir\\missing.txt", win::SE_ERR_PNF},
      {"C:\\Docs\\a.xyz", win::SE_ERR_NOASSOC},
  };
  for (const Case& c : cases) {
    win::DWORD error = 0;
    EXPECT_FALSE(sysops::InstShellExec(c.File, "", "", win::SW_SHOWNORMAL, error)) << c.File;
    EXPECT_EQ(error, c.Error) << c.File;
  }
}

TEST_F(InstShellExecOnAPrefix, StartsProgramsWithTheirParameters) {
  WriteHostScript(Prefix, "drive_c/App/tool.exe", "echo \"$1|$2\" > ran.txt\n");
  win::DWORD error = 0;
  ASSERT_TRUE(sysops::InstShellExec("C:\\App\\tool.exe", "one \"two three\"", "", win::SW_SHOWNORMAL, error));
  // Not waited for: look until the program has written its line.
  for (int i = 0; i < 1000 && ReadHostFile(Prefix, "drive_c/App/ran.txt").empty(); ++i) win::Sleep(10);
  // The quotes group "two three" into one argument. The script writes to a relative name, so
  // finding ran.txt in drive_c/App also shows that an empty directory means the program's folder.
  EXPECT_EQ(ReadHostFile(Prefix, "drive_c/App/ran.txt"), "one|two three\n");
  EXPECT_EQ(Opened(), "");
}

}  // namespace
