// The uninstaller's files: which number an installation takes, the program
// with its messages appended (or beside it with /DETACHEDMSG), a new program
// waiting beside an old one until the end, and the uninstall-run records.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "FilesTestPackage.h"
#include "InstallTestSupport.h"
#include "install/Files.h"
#include "install/InstallProgress.h"
#include "install/Uninstaller.h"
#include "install/UninstallerMessages.h"
#include "package/Languages.h"
#include "package/Messages.h"
#include "package/SetupData.h"
#include "startup/RunState.h"
#include "startup/SetupErrors.h"
#include "sysops/FileNames.h"
#include "sysops/PathHelpers.h"
#include "uninstlog/UninstallRecords.h"
#include "win/Abort.h"
#include "win/Api.h"
#include "win/SysErrorMessage.h"
#include "win/prefix/PrefixHost.h"

namespace install {
namespace {

using installtest::TRecordView;
using package::TMessageId;
using namespace uninstlog;
namespace fs = std::filesystem;

// Reads four bytes, lowest first, by going from the last to the first: 13 00 00 00 in hex gives
// 19. The cast keeps bytes above 7F from being extended with their sign. The caller must make sure
// that four bytes follow at.
std::uint32_t Little32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

class UninstallerTest : public installtest::TInstallTest {
 protected:
  void SetUp() override {
    package::SetupHeader.AppId = "UninstallerTest";
    package::SetupHeader.UninstallDir = "{app}";
    startup::WizardDirValue = "C:\\App";
  }
  void Write(const std::string& windowsPath, const std::string& bytes = "x") const {
    installtest::WriteHostFile(HostPath(windowsPath), bytes);
  }
  std::string Read(const std::string& windowsPath) const { return installtest::ReadHostFile(HostPath(windowsPath)); }
  // An uninstall data file of an installation of appId.
  void WriteLog(const std::string& windowsPath, const std::string& appId) const {
    // The result is not checked because the folder may exist already, as when a test writes
    // several logs into it.
    win::CreateDirectory(sysops::RemoveBackslash(sysops::ExtractFilePath(windowsPath)));
    TSetupUninstallLog log;
    // The id is what tells this application's earlier log from another's, so it must be set before
    // Save.
    log.AppId = appId;
    log.Add(utInstallBegin, {"", "", "", ""}, 0);
    log.Save(windowsPath, false, false);
  }
  // The number ChooseUninstallFiles took.
  std::string Chosen() const { return startup::UninstallExeFilename; }
};

// Choosing a number also creates the data file, which holds the number from then on. The
// application's folder is made and logged on the way, but the data file gets no record.
TEST_F(UninstallerTest, TheFirstInstallationTakesNumberZeroAndCreatesItsDataFile) {
  ChooseUninstallFiles(Run);
  EXPECT_EQ(Chosen(), "C:\\App\\unins000.exe");
  EXPECT_EQ(Run.UninstallDataFile, "C:\\App\\unins000.dat");
  EXPECT_EQ(Run.UninstallMsgFile, "C:\\App\\unins000.msg");
  EXPECT_TRUE(Run.UninstallDataWritten);
  EXPECT_FALSE(Run.AppendUninstallData);
  EXPECT_TRUE(fs::is_regular_file(HostPath("C:\\App\\unins000.dat")));
  EXPECT_EQ(Logged(), (std::vector<TRecordView>{{utRemoveDirOrFiles, {"C:\\App"}, rdIsDir}}));
}

TEST_F(UninstallerTest, ANumberIsTakenByAnyFileNamedWithItsThreeDigits) {
  // The first three names take 000, 001 and 002, whatever their case or extension. The others lack
  // exactly three digits, an extension or the right beginning; in particular "unins3.exe" does not
  // take 003.
  for (const char* name : {"unins000.msg", "UNINS001.DAT", "unins002.whatever", "unins3.exe", "uninsabc.dat",
                           "unins004", "unins05x.dat", "xunins006.dat"})
    Write(std::string("C:\\App\\") + name);
  ChooseUninstallFiles(Run);
  EXPECT_EQ(Chosen(), "C:\\App\\unins003.exe");
}

TEST_F(UninstallerTest, AnEarlierLogOfThisApplicationIsReusedAsTheLogModeSays) {
  struct TCase {
    package::TSetupLogAppendMode Mode;
    const char* Expected;
    bool Append;
  };
  const TCase cases[] = {{package::laAppend, "C:\\App\\unins001.exe", true},
                         {package::laOverwrite, "C:\\App\\unins001.exe", false},
                         {package::laNewLog, "C:\\App\\unins002.exe", false}};
  // The other application's log has the lower number, so every mode must pass over it before it
  // finds its own at 001.
  WriteLog("C:\\App\\unins000.dat", "AnotherApplication");
  WriteLog("C:\\App\\unins001.dat", "UninstallerTest");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Expected);
    package::SetupHeader.LogAppendMode = c.Mode;
    // The three rounds share one Run, and a flag left set by one round would be taken for the
    // result of the next.
    Run.AppendUninstallData = Run.UninstallDataWritten = false;
    ChooseUninstallFiles(Run);
    EXPECT_EQ(Chosen(), c.Expected);
    EXPECT_EQ(Run.AppendUninstallData, c.Append);
    // Only a new log creates a data file at this point. With the other modes the file belongs to
    // the earlier installation, and it is not marked as written by this run.
    EXPECT_EQ(Run.UninstallDataWritten, c.Mode == package::laNewLog);
    // Frees number 002 again, which the round has just taken.
    if (c.Mode == package::laNewLog) win::DeleteFile("C:\\App\\unins002.dat");
  }
}

TEST_F(UninstallerTest, WhenEveryNumberIsTakenTheInstallationStops) {
  // Fills 000 to 999, all the numbers that three digits can give. An .exe alone is enough to take
  // one.
  for (int number = 0; number < 1000; ++number) {
    char name[32];
    std::snprintf(name, sizeof name, "C:\\App\\unins%03d.exe", number);
    Write(name);
  }
  // Caught by hand rather than with EXPECT_THROW because the message matters too: it must name the
  // folder that is full.
  try {
    ChooseUninstallFiles(Run);
    FAIL() << "a number was taken";
  } catch (const startup::ESetupError& error) {
    EXPECT_EQ(error.what(), package::FmtMsg1(TMessageId::NoUniqueName, "C:\\App"));
  }
}

// The uninstaller program, installed by a file entry of its type.
class UninstallerProgramTest : public UninstallerTest {
 protected:
  void SetUp() override {
    UninstallerTest::SetUp();
    package::TFileEntry& entry = Package.AddFile("", "uninstaller program");
    entry.FileType = package::ftUninstallerExe;
    Package.Definition.Header.AppId = "UninstallerTest";
    Package.Definition.Header.UninstallDir = "{app}";
    Package.Definition.Header.Options.Include(package::shMakeUninstaller);
  }
  // The names must be chosen before the files are installed, since the uninstaller entry is
  // written to the chosen name. A test that needs an old uninstaller puts its files in place
  // before this call.
  void Install() {
    Package.Use(Prefix);
    ChooseUninstallFiles(Run);
    InstallAllFiles(Run);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(HostPath("C:\\App")))
      names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
  }

  installtest::TTestPackage Package;
};

TEST_F(UninstallerProgramTest, TheProgramCarriesTheMessagesAndTheirTrailer) {
  Install();
  const std::string program = Read("C:\\App\\unins000.exe");
  const std::string messages = package::ActiveLanguageRecord.Data;
  // The file has four parts in this order: the program's 19 bytes, the language's message data, a
  // record of fixed size and a trailer of fixed size. The checks below take them one after
  // another.
  ASSERT_EQ(program.size(), 19 + messages.size() + UninstallerMessagesRecordSize + UninstallerMessagesTrailerSize);
  EXPECT_EQ(program.substr(0, 19), "uninstaller program");
  EXPECT_EQ(program.substr(19, messages.size()), messages);
  const std::string record = program.substr(19 + messages.size(), UninstallerMessagesRecordSize);
  EXPECT_EQ(record.substr(0, 8), "!ulo!000");
  const std::string& font = package::ActiveLanguageRecord.DialogFontName;
  // An empty font name would make the checks of its length and text below pass without testing
  // anything.
  ASSERT_FALSE(font.empty());
  // The name is stored with its length in front, in byte 8 of the record.
  EXPECT_EQ(static_cast<unsigned char>(record[8]), font.size());
  EXPECT_EQ(record.substr(9, font.size()), font);
  // The name's field always fills bytes 9 to 39, padded with zeros: a name of 13 characters is
  // followed by 18 of them. That puts the font size at a fixed place, byte 40.
  EXPECT_EQ(record.substr(9 + font.size(), 31 - font.size()), std::string(31 - font.size(), '\0'));
  EXPECT_EQ(Little32(record, 40), static_cast<std::uint32_t>(package::ActiveLanguageRecord.DialogFontSize));
  const std::string trailer = program.substr(program.size() - 8);
  EXPECT_EQ(trailer.substr(0, 4), "CMsg");
  // The trailer ends with the position where the messages begin, which is the length of the
  // program itself. A reader can therefore start from the last eight bytes of the file.
  EXPECT_EQ(Little32(trailer, 4), 19u);

  EXPECT_EQ(Run.UninstallerWritten, uwWrittenFinal);
  EXPECT_TRUE(Run.UninstallExeTempFile.empty());
  // The driver deletes it on rollback; the uninstaller never removes itself by a record.
  EXPECT_EQ(Logged(), (std::vector<TRecordView>{{utRemoveDirOrFiles, {"C:\\App"}, rdIsDir}}));
}

TEST_F(UninstallerProgramTest, ANewProgramWaitsBesideTheOldOneUntilTheEnd) {
  // Together with the log below this makes an earlier installation of the same application, so
  // number 000 is used again and the program's name is already taken.
  Write("C:\\App\\unins000.exe", "old uninstaller");
  WriteLog("C:\\App\\unins000.dat", "UninstallerTest");
  Install();
  EXPECT_EQ(Read("C:\\App\\unins000.exe"), "old uninstaller");
  EXPECT_EQ(Run.UninstallerWritten, uwWrittenTemp);
  // The waiting file lies in the same folder under a temporary name with five characters from 0-9
  // and A-V.
  EXPECT_TRUE(std::regex_match(Run.UninstallExeTempFile, std::regex(R"(C:\\App\\cv-[0-9A-V]{5}\.tmp)")))
      << Run.UninstallExeTempFile;
  EXPECT_EQ(Read(Run.UninstallExeTempFile).substr(0, 19), "uninstaller program");

  // The step for the end of the installation: it deletes the old program, gives the new one its
  // name and clears UninstallExeTempFile.
  ReplaceUninstallExe(Run);
  EXPECT_EQ(Read("C:\\App\\unins000.exe").substr(0, 19), "uninstaller program");
  EXPECT_TRUE(Run.UninstallExeTempFile.empty());
  EXPECT_EQ(Names(), (std::vector<std::string>{"unins000.dat", "unins000.exe"}));
}

TEST_F(UninstallerProgramTest, AnOldProgramThatCannotBeDeletedIsOfferedForRetry) {
  Write("C:\\App\\unins000.exe", "old uninstaller");
  WriteLog("C:\\App\\unins000.dat", "UninstallerTest");
  Install();
  // The handle shares reading but not deletion, so deleting the program fails with error 32, a
  // sharing violation, until it is closed.
  win::HANDLE held =
      win::CreateFile("C:\\App\\unins000.exe", win::GENERIC_READ, win::FILE_SHARE_READ, win::OPEN_EXISTING);
  // Closing the handle from inside the box clears the obstacle just before the retry, so the
  // second attempt succeeds and only one box is shown.
  Boxes.Respond = [&](const installtest::TShownBox&) {
    win::CloseHandle(held);
    return win::IDRETRY;
  };

  ReplaceUninstallExe(Run);

  ASSERT_EQ(Boxes.Shown.size(), 1u);
  EXPECT_EQ(Boxes.Shown[0].Text, "C:\\App\\unins000.exe\r\n\r\n" +
                                     package::MessageTable[TMessageId::OperationDeleteTarget] + "\r\n\r\n32 - " +
                                     sysops::AddPeriod(win::SysErrorMessage(win::ERROR_SHARING_VIOLATION)));
  EXPECT_EQ(Boxes.Shown[0].Flags & win::MB_TYPEMASK, win::MB_RETRYCANCEL);
  EXPECT_EQ(Read("C:\\App\\unins000.exe").substr(0, 19), "uninstaller program");
}

TEST_F(UninstallerProgramTest, CancelInTheReplaceBoxAborts) {
  Write("C:\\App\\unins000.exe", "old uninstaller");
  WriteLog("C:\\App\\unins000.dat", "UninstallerTest");
  Install();
  win::HANDLE held =
      win::CreateFile("C:\\App\\unins000.exe", win::GENERIC_READ, win::FILE_SHARE_READ, win::OPEN_EXISTING);
  // The handle stays open this time, so the deletion cannot succeed, and the answer ends the
  // replacing with EAbort.
  Boxes.Answer = win::IDCANCEL;
  EXPECT_THROW(ReplaceUninstallExe(Run), win::EAbort);
  win::CloseHandle(held);
  // Cancelling leaves the old uninstaller in place with its contents untouched.
  EXPECT_EQ(Read("C:\\App\\unins000.exe"), "old uninstaller");
}

TEST_F(UninstallerProgramTest, DetachedMessagesGoIntoTheirOwnFile) {
  startup::CmdDetachedMsg = true;
  Install();
  // The program is written as it came, with neither messages nor trailer added.
  EXPECT_EQ(Read("C:\\App\\unins000.exe"), "uninstaller program");
  WriteUninstallMsgFile(Run);
  EXPECT_EQ(Read("C:\\App\\unins000.msg"), UninstallerMessages());
  // The messages file holds the data and the record but no trailer, which is needed only to find
  // the messages inside a program.
  EXPECT_EQ(UninstallerMessages().size(), package::ActiveLanguageRecord.Data.size() + UninstallerMessagesRecordSize);
  EXPECT_TRUE(Run.UninstallMsgWritten);
  EXPECT_EQ(Names(), (std::vector<std::string>{"unins000.dat", "unins000.exe", "unins000.msg"}));
}

TEST_F(UninstallerProgramTest, AnEarlierMessagesFileIsRewrittenButNotClaimed) {
  startup::CmdDetachedMsg = true;
  // Without this log the .msg file below would simply take number 000, and the run would move on
  // to 001 and never meet it.
  WriteLog("C:\\App\\unins000.dat", "UninstallerTest");
  Write("C:\\App\\unins000.msg", "old messages");
  Install();
  WriteUninstallMsgFile(Run);
  EXPECT_EQ(Read("C:\\App\\unins000.msg"), UninstallerMessages());
  // A rollback must leave the earlier uninstaller its messages.
  EXPECT_FALSE(Run.UninstallMsgWritten);
}

TEST_F(UninstallerProgramTest, WithoutDetachedMessagesNoMessagesFileIsWritten) {
  Install();
  // Called here as well, to show that without /DETACHEDMSG it does nothing by itself.
  WriteUninstallMsgFile(Run);
  EXPECT_FALSE(fs::exists(HostPath("C:\\App\\unins000.msg")));
  EXPECT_FALSE(Run.UninstallMsgWritten);
}

TEST_F(UninstallerProgramTest, WithoutMakeUninstallerTheUninstallerEntryWritesNothing) {
  Package.Definition.Header.Options.Exclude(package::shMakeUninstaller);
  // ChooseUninstallFiles is left out on purpose: with no uninstaller to make, the entry must be
  // passed over without a name having been chosen.
  Package.Use(Prefix);
  InstallAllFiles(Run);
  EXPECT_EQ(Run.UninstallerWritten, uwNotWritten);
  EXPECT_TRUE(Logged().empty());
  EXPECT_TRUE(Boxes.Shown.empty());
  // The entry's 19 bytes still count, so the progress reaches its full length even though nothing
  // was written.
  EXPECT_EQ(ProgressDone, 19u);
}

TEST_F(UninstallerProgramTest, APackageWithoutAnUninstallerGetsTheEngineProgram) {
  // Removes the entry added in SetUp; the make-uninstaller option stays on, so a program is still
  // needed.
  Package.Definition.Files.clear();
  installtest::WriteHostFile(HostPath("C:\\Engine\\cvsetup"), "the engine's program");
  // The host of the running engine, whose own file is that one.
  win::prefix::PrefixHostOptions options;
  options.CommandLine = "\"C:\\Engine\\cvsetup\"";
  options.ProgramFile = HostPath("C:\\Engine\\cvsetup");
  // Lets go of the current host before another is opened on the same prefix directory.
  win::InstallHost(nullptr);
  win::InstallHost(win::prefix::OpenPrefixHost(win::prefix::PrefixLayout{Prefix.Directory(), "tester"}, options));

  Install();

  const std::string program = Read("C:\\App\\unins000.exe");
  EXPECT_EQ(program.substr(0, 20), "the engine's program");
  // The engine's program gets the messages appended just like a packaged uninstaller.
  EXPECT_EQ(program.substr(program.size() - 8, 4), "CMsg");
  EXPECT_EQ(Run.UninstallerWritten, uwWrittenFinal);
}

TEST_F(UninstallerTest, UninstallRunEntriesAreLoggedLastFirstWithTheirFlags) {
  package::TRunEntry first;
  first.Filename = "{app}\\cleanup.exe";
  first.Parameters = "/quiet {app}";
  first.WorkingDir = "{app}";
  first.RunOnceKey = "cleanup";
  first.Wait = package::rwNoWait;
  first.ShowCmd = win::SW_HIDE;
  first.Options = {package::ruSkipIfMissing};
  package::TRunEntry second;
  second.Filename = "{app}\\readme.txt";
  second.Wait = package::rwUntilIdle;
  second.ShowCmd = win::SW_SHOWMAXIMIZED;
  second.Options = {package::ruShellExec};
  package::TRunEntry third = second;
  third.ShowCmd = win::SW_SHOWMINNOACTIVE;
  third.Wait = package::rwUntilTerminated;
  third.Options = {};
  package::TRunEntry skipped = first;
  // Names a component that is not selected, so this entry must leave no record.
  skipped.Components = "unselected";
  package::UninstallRunEntries = {first, second, skipped, third};

  LogUninstallRunEntries(Run);

  // The entries are logged from last to first: third, second, first. Waiting until the program
  // ends is the plain case and has no flag, so the third record carries only its window state.
  // Entries without parameters show just the file name.
  EXPECT_EQ(Logged(), (std::vector<TRecordView>{
                          {utRunProgram, {"C:\\App\\readme.txt"}, rpShowMinimized},
                          {utRunProgram, {"C:\\App\\readme.txt"}, rpWaitUntilIdle | rpShellExec | rpShowMaximized},
                          {utRunProgram,
                           {"C:\\App\\cleanup.exe", "/quiet C:\\App", "C:\\App", "cleanup"},
                           rpDontWait | rpSkipIfMissing | rpHidden}}));
}

}  // namespace
}  // namespace install
