// The start-up sequence in the process, on a prefix, with the package
// passed as the loader passes it: what a start leaves ready for the wizard
// (temporary directory, libraries, lists, sizes, flags), how each check
// stops it, and what ShutdownSetup takes away again.
#include "startup/InitSetup.h"

#include <bzlib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "SetupPackages.h"
#include "StartupTestSupport.h"
#include "package/Crc32.h"
#include "package/PackageLayout.h"
#include "packbuild/CompressedBlockWriter.h"
#include "packbuild/RecordWriter.h"
#include "startup/SetupErrors.h"
#include "startup/ShellFolderLibrary.h"
#include "support/PeImageBuilder.h"
#include "support/TempPrefix.h"
#include "win/Abort.h"
#include "win/Api.h"
#include "win/FaultInjectingHost.h"
#include "win/FileVersion.h"

namespace startup {
namespace {

using package::TMessageId;
namespace fs = std::filesystem;

// The string takes its length from what GetModuleFileName returns, so a call that returns 0 gives
// an empty string, which matches no expected path.
std::string ModuleFileName(win::HMODULE module) {
  char buffer[win::MAX_PATH + 1] = {};
  return std::string(buffer, win::GetModuleFileName(module, buffer, win::MAX_PATH));
}

// Start runs MakePrefix, WritePackage and InitSetup in that order. A test that needs more files, a
// mutex or another host in place before InitSetup calls the three steps itself and puts its own
// between them. The results are read from the engine's global variables, so a test that starts
// more than once calls ResetRunState between the starts.
class InitSetupTest : public ::testing::Test {
 protected:
  // A prefix whose command line starts the engine as the loader does, on
  // C:\pkg\SETUP.0, followed by switches.
  void MakePrefix(const std::string& switches = "") {
    // The old prefix gives its host back before the new one installs its own.
    Prefix.reset();
    // The 77 after /SL4 is the number that LoaderWindow must hold after the start. The switches
    // come last, so an empty string leaves only a trailing blank on the command line.
    Prefix = std::make_unique<cvtest::TempPrefix>(
        cvtest::TempPrefixOptions{true, "\"C:\\setup.exe\" /SL4 77 C:\\pkg\\SETUP.0 0 0 " + switches});
    fs::create_directories(Prefix->HostPath("drive_c/pkg"));
  }
  // Needs MakePrefix first: Prefix is null until then, and the package has to lie at the path that
  // the command line names.
  void WritePackage(const package::TSetupData& data) {
    startuptest::WriteHostFile(Prefix->HostPath("drive_c/pkg/SETUP.0"), startuptest::SetupZeroBytes(data));
  }
  void Start(const package::TSetupData& data, const std::string& switches = "") {
    MakePrefix(switches);
    WritePackage(data);
    InitSetup();
  }
  std::string HostPathOf(const std::string& windowsPath) {
    std::string relative = windowsPath.substr(3);
    std::replace(relative.begin(), relative.end(), '\\', '/');
    return Prefix->HostPath("drive_c/" + relative);
  }
  // The first box's text, or what InitSetup raised instead.
  std::string StartFailure(const package::TSetupData& data, const std::string& switches = "") {
    try {
      Start(data, switches);
    } catch (const win::EAbort&) {
      // An abort is told by its first box, or as "silent abort" when there was none. Boxes.Shown
      // is not cleared here, so a caller that loops over failing starts must clear it, or it gets
      // the text of an earlier case.
      return Boxes.Shown.empty() ? "silent abort" : Boxes.Shown.front().Text;
    } catch (const std::exception& error) {
      return std::string("raised: ") + error.what();
    }
    return "started";
  }

  // Members are destroyed in reverse order: the prefix goes first, then the recorded boxes, and
  // State last.
  startuptest::TEngineStateScope State;
  startuptest::TRecordedBoxes Boxes;
  std::unique_ptr<cvtest::TempPrefix> Prefix;
};

TEST_F(InitSetupTest, AStartLeavesTheRunReadyAndShutdownTakesItAway) {
  Start(startuptest::StartableSetupData(), "/DIR=C:\\Somewhere");
  EXPECT_TRUE(Boxes.Shown.empty());
  EXPECT_TRUE(LoaderMode);
  EXPECT_EQ(LoaderWindow, 77u);
  EXPECT_EQ(CmdDir, "C:\\Somewhere");
  EXPECT_EQ(package::ActiveLanguage, 0);
  EXPECT_EQ(package::MessageTable[TMessageId::SetupTitle], "Setup");
  EXPECT_TRUE(IsAdmin);
  EXPECT_TRUE(IsPowerUserOrAdmin);
  EXPECT_EQ(UninstallKeyName, "StartupTest");

  // The private temporary directory, with the shell-folder library copy in it.
  ASSERT_EQ(TempDir.rfind("C:\\users\\tester\\Temp\\cv-", 0), 0u) << TempDir;
  EXPECT_EQ(TempDir.substr(TempDir.size() - 4), ".tmp");
  struct stat st;
  ASSERT_EQ(stat(HostPathOf(TempDir).c_str(), &st), 0);
  // The mask keeps the set-user, set-group and sticky bits as well, so these must be clear too and
  // only the owner may have access.
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  EXPECT_EQ(startuptest::ReadHostFile(HostPathOf(TempDir + "\\_shfoldr.dll")), ShellFolderLibraryImage());
  std::string versionInfo;
  win::VS_FIXEDFILEINFO version;
  ASSERT_TRUE(win::GetFileVersionInfo(TempDir + "\\_shfoldr.dll", versionInfo));
  ASSERT_TRUE(win::VerQueryValue(versionInfo, "\\", version));
  EXPECT_EQ(version.dwFileVersionMS, ShellFolderLibraryVersionMS);
  EXPECT_EQ(version.dwFileVersionLS, ShellFolderLibraryVersionLS);
  // This prefix has no shell-folder library of its own in the system directory, so the private
  // copy is the one that gets loaded.
  EXPECT_EQ(ModuleFileName(ShellFolderModule), TempDir + "\\_shfoldr.dll");
  EXPECT_EQ(Shell32Module, win::GetModuleHandle("shell32.dll"));
  EXPECT_NE(SHGetFolderPathFunc, nullptr);
  // The package does not set shBzip2Data, so no bzip2 library is loaded.
  // ThePackagesBzip2LibraryIsWrittenAndLoaded covers the other case.
  EXPECT_EQ(BzipModule, 0u);
  EXPECT_EQ(WinDir, "C:\\windows");

  // What the run listed for its end goes with it, directories last to first.
  ASSERT_TRUE(win::CreateDirectory("C:\\End"));
  ASSERT_TRUE(win::CreateDirectory("C:\\End\\Inner"));
  // The handle is closed at once: a file held open with share mode 0 could not be deleted by the
  // shutdown below.
  win::CloseHandle(win::CreateFile("C:\\End\\Inner\\file.txt", win::GENERIC_WRITE, 0, win::CREATE_NEW));
  DeleteFilesAtEnd = {"C:\\End\\Inner\\file.txt"};
  // The parent is listed before its child on purpose. A directory must be empty to be removed, so
  // both go only if the file is deleted first and the list is then worked from its back.
  DeleteDirsAtEnd = {"C:\\End", "C:\\End\\Inner"};
  // ShutdownSetup empties TempDir, so the path is copied while it is still known.
  const std::string tempDir = TempDir;
  ShutdownSetup();
  EXPECT_FALSE(fs::exists(HostPathOf(tempDir)));
  EXPECT_TRUE(TempDir.empty());
  EXPECT_FALSE(fs::exists(Prefix->HostPath("drive_c/End")));
  EXPECT_TRUE(DeleteFilesAtEnd.empty());
  EXPECT_EQ(win::GetModuleHandle("shell32.dll"), 0u);
  EXPECT_EQ(win::GetModuleHandle("_shfoldr.dll"), 0u);
  EXPECT_EQ(SHGetFolderPathFunc, nullptr);
}

TEST_F(InitSetupTest, TheSystemsShellFolderLibraryIsUsedUnlessItIsOlder) {
  struct Case {
    std::uint32_t SystemVersionMS;  // 0: no system library
    bool SystemChosen;
  };
  // The high word is the major version and the low word the minor: 0x00000009 is 0.9 and loses to
  // the private copy, while 0x00010000 is 1.0 and is taken.
  const Case cases[] = {{0, false}, {0x00000009, false}, {0x00010000, true}, {0x00060000, true}};
  for (const Case& c : cases) {
    // The modules are reset along with the run state, because the check below reads its answer
    // from the loaded modules.
    ResetRunState();
    win::ResetModules();
    MakePrefix();
    WritePackage(startuptest::StartableSetupData());
    if (c.SystemVersionMS) {
      const std::string image =
          cvtest::MakePeImage({false, 16, cvtest::MakeVersionInfoBlock(c.SystemVersionMS, 0)});
      // The file is put in syswow64 but asked for below as system32: Windows redirects system32 to
      // that directory for a 32-bit process on a 64-bit system.
      startuptest::WriteHostFile(Prefix->HostPath("drive_c/windows/syswow64/shfolder.dll"), image);
    }
    InitSetup();
    // When the private copy was chosen, no module is loaded under the system path and
    // GetModuleHandle returns 0, which ShellFolderModule must not equal.
    EXPECT_EQ(ShellFolderModule == win::GetModuleHandle("C:\\windows\\system32\\shfolder.dll"), c.SystemChosen)
        << std::hex << c.SystemVersionMS;
    ShutdownSetup();
  }
}

TEST_F(InitSetupTest, LongApplicationIdentifiersAreShortenedForTheUninstallKey) {
  package::TSetupData data = startuptest::StartableSetupData();
  // 57 characters is the longest identifier that is used unchanged.
  data.Header.AppId = std::string(57, 'a');
  Start(data);
  EXPECT_EQ(UninstallKeyName, data.Header.AppId);
  ShutdownSetup();

  ResetRunState();
  // 50 letters and 8 digits make 58 characters, one too many. The key keeps the first 48 and adds
  // "~" and 8 hexadecimal digits: 48 + 1 + 8 = 57 again. The checksum covers the whole identifier,
  // so a difference in the part that is cut off still shows in the key.
  data.Header.AppId = std::string(50, 'b') + "12345678";
  Start(data);
  char crc[9];
  // The precision of 8 pads with leading zeros, so a small checksum does not shorten the key. The
  // ninth character of the buffer holds the terminator.
  std::snprintf(crc, sizeof crc, "%.8x", package::GetCRC32(data.Header.AppId.data(), data.Header.AppId.size()));
  EXPECT_EQ(UninstallKeyName, std::string(48, 'b') + "~" + crc);
  EXPECT_EQ(UninstallKeyName.size(), 57u);
}

// Works out by hand what InitSetup adds up: the size of each external file entry, then of each
// component, then of each type, and from these the space needed at least. The numbers are chosen
// so that a file counted in the wrong place changes a sum.
TEST_F(InitSetupTest, SizesAndFlags) {
  package::TSetupData data = startuptest::StartableSetupData();
  data.Header.ExtraSpace = 1000;
  auto type = [](const char* name, bool custom) {
    package::TTypeEntry entry;
    entry.Name = name;
    entry.MinVersion = startuptest::AnyWindows();
    if (custom) entry.Options.Include(package::tyIsCustom);
    return entry;
  };
  data.TypeEntries = {type("full", false), type("compact", false), type("custom", true)};
  auto component = [](const char* name, const char* types, std::uint64_t extra, bool fixed) {
    package::TComponentEntry entry;
    entry.Name = name;
    entry.MinVersion = startuptest::AnyWindows();
    entry.Types = types;
    entry.ExtraSpace = extra;
    if (fixed) entry.Options.Include(package::coFixed);
    return entry;
  };
  // Only main is fixed. That matters for the custom type, whose size takes in main but not help,
  // and main also names all three types while help names only full.
  data.ComponentEntries = {component("main", "full compact custom", 10, true), component("help", "full", 20, false)};
  auto file = [](const char* components, const char* tasks, std::int32_t location, const char* source = "") {
    package::TFileEntry entry;
    entry.MinVersion = startuptest::AnyWindows();
    entry.Components = components;
    entry.Tasks = tasks;
    entry.LocationIndex = location;
    entry.SourcePath = source;
    return entry;
  };
  // In order: a file without conditions, one of main, one shared by both components and written
  // "Help" to show that case does not matter, one that also depends on a task, and an external
  // one. The external file has location -1 and gets its size from the files found on disk.
  data.FileEntries = {file("", "", 0), file("main", "", 1), file("Help,main", "", 2), file("main", "desktop", 1),
                      file("", "", -1, "{src}\\extern\\*.dat")};
  // These become locations 0, 1 and 2, the indexes that the file entries above refer to.
  for (std::uint64_t size : {100u, 200u, 400u}) {
    package::TFileLocationEntry location;
    location.OriginalSize = size;
    data.FileLocationEntries.push_back(location);
  }
  package::TTaskEntry task;
  task.Name = "desktop";
  task.MinVersion = startuptest::AnyWindows();
  data.TaskEntries = {task};
  package::TIconEntry icon;
  icon.MinVersion = startuptest::AnyWindows();
  package::TIconEntry iconWithTask = icon;
  iconWithTask.Tasks = "desktop";
  // The icon without a task comes second, so HasIconsWithTasks must stay set once an earlier entry
  // has set it.
  data.IconEntries = {iconWithTask, icon};

  MakePrefix();
  WritePackage(data);
  // A directory whose name matches *.dat must add nothing, and c.txt does not match the pattern.
  // That leaves a.dat and b.dat: 30 + 12 = 42.
  fs::create_directories(Prefix->HostPath("drive_c/pkg/extern/sub.dat"));
  startuptest::WriteHostFile(Prefix->HostPath("drive_c/pkg/extern/a.dat"), std::string(30, 'a'));
  startuptest::WriteHostFile(Prefix->HostPath("drive_c/pkg/extern/b.dat"), std::string(12, 'b'));
  startuptest::WriteHostFile(Prefix->HostPath("drive_c/pkg/extern/c.txt"), std::string(99, 'c'));
  InitSetup();

  EXPECT_EQ(package::FileEntries[4].ExternalSize, 42u);
  // The extra 10, then location 1 with 200 and location 2 with 400, together 610. The desktop file
  // uses location 1 as well but depends on a task, so its 200 bytes are not added again.
  EXPECT_EQ(package::ComponentEntries[0].Size, 10u + 200 + 400);
  EXPECT_EQ(package::ComponentEntries[1].Size, 20u + 400);
  // The full type takes both components, 610 + 420 = 1030. The shared file of 400 bytes is part of
  // each component's size and so counts twice here.
  EXPECT_EQ(package::TypeEntries[0].Size, 610u + 420);
  EXPECT_EQ(package::TypeEntries[1].Size, 610u);
  EXPECT_EQ(package::TypeEntries[2].Size, 610u);  // custom: fixed components only
  // The base: extra space, the files without conditions, the smallest type.
  EXPECT_EQ(BaseSpaceNeeded, 1000u + 100 + 42 + 610);
  EXPECT_TRUE(HasCustomType);
  EXPECT_TRUE(HasComponents);
  EXPECT_TRUE(HasTasks);
  EXPECT_TRUE(HasIcons);
  EXPECT_TRUE(HasIconsWithTasks);
}

TEST_F(InitSetupTest, TypesComponentsAndTasksOfOtherLanguagesAreDropped) {
  package::TSetupData data = startuptest::StartableSetupData();
  package::TTypeEntry full;
  full.Name = "full";
  full.MinVersion = startuptest::AnyWindows();
  package::TTypeEntry german = full;
  german.Name = "deutsch";
  german.Languages = "german";
  data.TypeEntries = {full, german};
  package::TComponentEntry main;
  main.Name = "main";
  main.MinVersion = startuptest::AnyWindows();
  // One matching name anywhere in the list is enough: main stays because of its second language,
  // while other, which names only german, goes. An entry with no languages at all, like the type
  // full, stays too.
  main.Languages = "german english";
  package::TComponentEntry other = main;
  other.Name = "other";
  other.Languages = "german";
  data.ComponentEntries = {main, other};
  package::TTaskEntry task;
  task.Name = "task";
  task.MinVersion = startuptest::AnyWindows();
  task.Languages = "\"german\"";
  data.TaskEntries = {task};
  Start(data);
  ASSERT_EQ(package::TypeEntries.size(), 1u);
  EXPECT_EQ(package::TypeEntries[0].Name, "full");
  ASSERT_EQ(package::ComponentEntries.size(), 1u);
  EXPECT_EQ(package::ComponentEntries[0].Name, "main");
  EXPECT_TRUE(package::TaskEntries.empty());
  // The package did have a task, so the flag has to be worked out after the entries of other
  // languages are dropped.
  EXPECT_FALSE(HasTasks);
}

TEST_F(InitSetupTest, TheScriptIsAskedAtItsPoints) {
  package::TSetupData data = startuptest::StartableSetupData();
  data.Header.CompiledScript = "compiled";
  package::TComponentEntry keep, drop;
  keep.MinVersion = drop.MinVersion = startuptest::AnyWindows();
  keep.Name = "keep";
  // Wanted has no entry in BooleanResults below, yet keep must stay. Its parameter has to reach
  // the script, as the recorded call shows.
  keep.Check = "Wanted(keep)";
  drop.Name = "drop";
  drop.Check = "Unwanted";
  data.ComponentEntries = {keep, drop};
  std::vector<std::string> calls;
  std::string loadedScript;
  bool initializeResult = true;
  TStartupHooks hooks;
  // The lambda captures by reference and reads initializeResult each time a runner is made, so
  // changing the variable later changes what the next start gets.
  hooks.CreateScriptRunner = [&](const std::string& compiled) {
    loadedScript = compiled;
    auto runner = std::make_unique<startuptest::TRecordingCodeRunner>();
    runner->Calls = &calls;
    // Having a CheckPassword function is enough to make the run need a password, even though the
    // header does not ask for one.
    runner->Functions = {"CheckPassword"};
    runner->BooleanResults = {{"Unwanted", false}, {"InitializeSetup", initializeResult}};
    return runner;
  };
  SetStartupHooks(hooks);
  Start(data, "/VerySilent");
  EXPECT_EQ(loadedScript, "compiled");
  // The order matters: InitializeSetup is called before any Check, so a script can prepare there
  // what its checks rely on. The checks then follow in the order of the entries.
  EXPECT_EQ(calls, (std::vector<std::string>{"HasFunction CheckPassword()", "InitializeSetup()", "Wanted(keep)",
                                             "Unwanted()"}));
  ASSERT_EQ(package::ComponentEntries.size(), 1u);
  EXPECT_EQ(package::ComponentEntries[0].Name, "keep");
  // The script wants a password, so the very silent switch is ignored.
  EXPECT_TRUE(NeedPassword);
  EXPECT_EQ(package::SetupHeader.InstallMode, package::imNormal);

  calls.clear();
  ShutdownSetup();
  EXPECT_EQ(calls, (std::vector<std::string>{"DeInitializeSetup()"}));
  EXPECT_EQ(ScriptRunner, nullptr);

  // The hooks outlast ResetRunState, so the same factory serves this start. Now InitializeSetup
  // returns false, which ends the start without a box.
  ResetRunState();
  initializeResult = false;
  EXPECT_EQ(StartFailure(data), "silent abort");
}

TEST_F(InitSetupTest, WithoutAScriptACheckIsAnInternalError) {
  package::TSetupData data = startuptest::StartableSetupData();
  package::TTaskEntry task;
  task.Name = "task";
  task.MinVersion = startuptest::AnyWindows();
  task.Check = "IsIt";
  data.TaskEntries = {task};
  // The "raised:" prefix shows that this error leaves InitSetup as an exception, with no abort and
  // no box from InitSetup itself.
  EXPECT_EQ(StartFailure(data),
            "raised: Setup ran into an internal error: \"Check\" parameter with no CodeRunner");
}

TEST_F(InitSetupTest, SilentSwitchesSetTheInstallMode) {
  struct Case {
    const char* Switches;
    bool Password;
    package::TSetupInstallMode Mode;
  };
  // With both switches given, /Silent wins. In the last case the package has a password, so
  // /VerySilent is ignored and the run is a normal one.
  const Case cases[] = {{"", false, package::imNormal},
                        {"/Silent", false, package::imSilent},
                        {"/VerySilent", false, package::imVerySilent},
                        {"/Silent /VerySilent", false, package::imSilent},
                        {"/VerySilent", true, package::imNormal}};
  for (const Case& c : cases) {
    ResetRunState();
    package::TSetupData data = startuptest::StartableSetupData();
    // Set in every case, so that the check below can see the background switched off by both
    // silent modes and kept by the normal one.
    data.Header.Options.Include(package::shShowBackground);
    if (c.Password) data.Header.Options.Include(package::shPassword);
    Start(data, c.Switches);
    EXPECT_EQ(package::SetupHeader.InstallMode, c.Mode) << c.Switches;
    EXPECT_EQ(package::SetupHeader.Options.Contains(package::shShowBackground), c.Mode == package::imNormal)
        << c.Switches;
    ShutdownSetup();
  }
}

TEST_F(InitSetupTest, TheLanguageDialogIsOfferedWhenWanted) {
  package::TSetupData data = startuptest::StartableSetupData();
  data.LanguageEntries.push_back(startuptest::LanguageEntry("german"));
  int offered = 0;
  bool confirm = true;
  TStartupHooks hooks;
  hooks.SelectLanguage = [&] {
    ++offered;
    // The hook activates the chosen language itself; its return value only tells InitSetup whether
    // to go on.
    if (confirm) package::ActivateLanguage(1);
    return confirm;
  };
  SetStartupHooks(hooks);
  Start(data);
  EXPECT_EQ(offered, 1);
  EXPECT_EQ(package::ActiveLanguage, 1);
  ShutdownSetup();

  // Each of these switches suppresses the dialog, so the counter must stay at 1 from the first
  // start.
  for (const char* quiet : {"/Silent", "/VerySilent", "/Lang=german"}) {
    ResetRunState();
    Start(data, quiet);
    EXPECT_EQ(offered, 1) << quiet;
    ShutdownSetup();
  }

  // A dialog that is declined ends the start without a box. The counter going up to 2 shows that
  // the hook was asked again.
  ResetRunState();
  confirm = false;
  EXPECT_EQ(StartFailure(data), "silent abort");
  EXPECT_EQ(offered, 2);
}

TEST_F(InitSetupTest, ARunningApplicationIsWaitedFor) {
  package::TSetupData data = startuptest::StartableSetupData();
  // The mutex that exists is the second name, after a comma and a blank, so the whole list must be
  // searched and the blank must not count as part of the name.
  data.Header.RunningMutexes = "Other, CvTestRunning";
  MakePrefix();
  WritePackage(data);
  // Created after MakePrefix, because that installs the host in which the mutex has to be found.
  const win::HANDLE mutex = win::CreateMutex("CvTestRunning");
  ASSERT_NE(mutex, 0u);
  // Asked twice: the first OK comes before the application is closed.
  Boxes.Respond = [&](const startuptest::TShownBox&) {
    // A box is recorded before its answer is asked for, so the size is 1 at the first box and 2 at
    // the second. Closing the only handle destroys the mutex, and the check after the second OK
    // finds nothing running.
    if (Boxes.Shown.size() == 2) win::CloseHandle(mutex);
    return win::IDOK;
  };
  InitSetup();
  EXPECT_EQ(Boxes.Shown.size(), 2u);
  EXPECT_FALSE(TempDir.empty());
}

TEST_F(InitSetupTest, ARunningApplicationAnsweredWithCancelStopsTheStart) {
  package::TSetupData data = startuptest::StartableSetupData();
  data.Header.RunningMutexes = "CvTestRunning";
  MakePrefix();
  WritePackage(data);
  const win::HANDLE mutex = win::CreateMutex("CvTestRunning");
  ASSERT_NE(mutex, 0u);
  Boxes.Answer = win::IDCANCEL;
  EXPECT_THROW(InitSetup(), win::EAbort);
  ASSERT_EQ(Boxes.Shown.size(), 1u);
  // The message table still holds the package's texts after the abort, so the expected text can be
  // built from it, with the application's name filled in.
  EXPECT_EQ(Boxes.Shown[0].Text, package::FmtMsg1(TMessageId::ApplicationRunning, "Startup Test"));
  EXPECT_EQ(Boxes.Shown[0].Caption, "Setup");
  EXPECT_EQ(Boxes.Shown[0].Flags, win::MB_OKCANCEL | win::MB_ICONEXCLAMATION);
  EXPECT_TRUE(TempDir.empty());
  win::CloseHandle(mutex);
}

TEST_F(InitSetupTest, ThePackagesBzip2LibraryIsWrittenAndLoaded) {
  package::TSetupData data = startuptest::StartableSetupData();
  data.Header.Options.Include(package::shBzip2Data);
  // The image is plain text and no real library. The file only has to arrive unchanged, and the
  // functions come from the bzip2 that is linked into the test, as the GetProcAddress check shows.
  data.Bzip2LibraryImage = "the library image";
  Start(data);
  EXPECT_EQ(startuptest::ReadHostFile(HostPathOf(TempDir + "\\_cvbunzp.dll")), "the library image");
  // The copy in memory is given up once the library has been written to the temporary directory.
  EXPECT_TRUE(package::Bzip2LibraryImage.empty());
  ASSERT_NE(BzipModule, 0u);
  EXPECT_EQ(win::GetProcAddress(BzipModule, "BZ2_bzDecompress"), reinterpret_cast<win::FARPROC>(&BZ2_bzDecompress));
  ShutdownSetup();
  EXPECT_EQ(win::GetModuleHandle("_cvbunzp.dll"), 0u);
}

TEST_F(InitSetupTest, TheSystemChecksStopTheStartWithTheirMessages) {
  const std::string en = "english";
  auto with = [](auto change) {
    package::TSetupData data = startuptest::StartableSetupData();
    change(data.Header);
    return data;
  };
  // The versions below hold the major number in the top byte and the minor in the next: 6u << 24 |
  // 2u << 16 is 6.2 and is shown as 6.02. A service pack has its number in the high byte, so
  // 0x0200 is Service Pack 2. OnlyBelowVersion shuts out the named version itself. In the last
  // case the NT number is 0 while the first number is set, which refuses Windows NT altogether.
  struct Case {
    package::TSetupData Data;
    std::string Text;
  };
  // The prefix is Windows 7 SP1 (6.1.7601) unless told otherwise.
  const Case cases[] = {
      {with([](package::TSetupHeader& h) { h.MinVersion = {0, 6u << 24 | 2u << 16, 0}; }),
       "This program needs Windows NT version 6.02 or later."},
      {with([](package::TSetupHeader& h) { h.MinVersion = {0, 6u << 24 | 1u << 16, 0x0200}; }),
       "This program needs Windows NT version 6.01 Service Pack 2 or later."},
      {with([](package::TSetupHeader& h) { h.OnlyBelowVersion = {0, 6u << 24 | 1u << 16, 0}; }),
       "This program cannot be installed on Windows NT version 6.01 or later."},
      {with([](package::TSetupHeader& h) { h.MinVersion = {4u << 24, 0, 0}; }),
       "This program cannot be installed on Windows NT."},
  };
  for (const Case& c : cases) {
    ResetRunState();
    // StartFailure returns the first recorded box, so those of the case before must go.
    Boxes.Shown.clear();
    EXPECT_EQ(StartFailure(c.Data), c.Text);
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Caption, "Error");
    EXPECT_EQ(Boxes.Shown[0].Flags, win::MB_OK | win::MB_ICONSTOP);
    EXPECT_TRUE(TempDir.empty());
  }
}

TEST_F(InitSetupTest, RequiredRights) {
  struct Case {
    package::TSetupRequiredRights Rights;
    unsigned FailingCheck;  // which CheckTokenMembership fails: 1 administrators, 2 power users
    std::string Text;
  };
  // With rrPowerUser a failing first check stops the start, but a failing second one does not,
  // since administrators pass without being power users. With rrNone a failing check has no
  // effect.
  const Case cases[] = {
      {package::rrAdmin, 1,
       "Installing this program requires administrator rights. Please log on with an administrator account and "
       "start Setup again."},
      {package::rrPowerUser, 1,
       "Installing this program requires the rights of a power user or an administrator. Please log on with such "
       "an account and start Setup again."},
      {package::rrPowerUser, 2, "started"},
      {package::rrNone, 1, "started"},
  };
  for (const Case& c : cases) {
    ResetRunState();
    Boxes.Shown.clear();
    package::TSetupData data = startuptest::StartableSetupData();
    data.Header.RequiredRights = c.Rights;
    MakePrefix();
    WritePackage(data);
    // InstallHost(nullptr) hands over the host that MakePrefix installed, and the faulty host
    // wraps it. This has to come after MakePrefix, and as each case gets a new wrapper, its calls
    // are counted from the start.
    auto faulty = std::make_unique<win::FaultInjectingHost>(win::InstallHost(nullptr));
    faulty->FailCall(win::HostCall::CheckTokenMembership, c.FailingCheck, win::ERROR_ACCESS_DENIED);
    win::InstallHost(std::move(faulty));
    std::string result = "started";
    try {
      InitSetup();
      ShutdownSetup();
    } catch (const win::EAbort&) {
      result = Boxes.Shown.empty() ? "silent abort" : Boxes.Shown.front().Text;
    }
    EXPECT_EQ(result, c.Text) << c.Rights;
  }
}

TEST_F(InitSetupTest, DamagedSetupDataIsReportedInTheActiveLanguage) {
  // Stored blocks, so that a byte of the wizard image can be damaged: it is
  // read after the language is active.
  package::TSetupData data = startuptest::StartableSetupData();
  // German is the only language, so it is the active one without any switch or dialog.
  data.LanguageEntries = {startuptest::LanguageEntry("german")};
  data.WizardImage = std::string(20000, 'i');
  const std::array<char, package::SetupDataIDSize> id = package::SetupDataID();
  std::string bytes = std::string(id.begin(), id.end()) +
                      packbuild::MakeCompressedBlock(packbuild::SetupBlock1Payload(data),
                                                     packbuild::TBlockCompression::Stored) +
                      packbuild::MakeCompressedBlock(packbuild::SetupBlock2Payload(data),
                                                     packbuild::TBlockCompression::Stored);
  // The run searched for is much shorter than the image, so it would be found even if the block's
  // own framing divided the 20000 letters.
  const std::size_t image = bytes.find(std::string(3000, 'i'));
  ASSERT_NE(image, std::string::npos);
  // An exclusive or with a nonzero value is sure to change the byte: 'i' (0x69) becomes 'I'
  // (0x49). An offset of 15000 is still inside the image of 20000 bytes.
  bytes[image + 15000] ^= 0x20;
  MakePrefix();
  startuptest::WriteHostFile(Prefix->HostPath("drive_c/pkg/SETUP.0"), bytes);
  EXPECT_THROW(InitSetup(), win::EAbort);
  ASSERT_EQ(Boxes.Shown.size(), 1u);
  EXPECT_EQ(Boxes.Shown[0].Text, package::MessageTable[TMessageId::SetupFilesCorrupted]);
  // The literal is in two parts because a hexadecimal escape takes in every hex digit that
  // follows: without the break, the "d" would become part of \xe4.
  EXPECT_NE(Boxes.Shown[0].Text.find("besch\xe4" "digt"), std::string::npos) << Boxes.Shown[0].Text;
  EXPECT_EQ(Boxes.Shown[0].Caption, "Fehler");
}

TEST_F(InitSetupTest, ALocationIndexThatNamesNoLocationIsDamagedData) {
  package::TSetupData data = startuptest::StartableSetupData();
  package::TFileEntry file;
  file.MinVersion = startuptest::AnyWindows();
  // With a single location only index 0 is valid, so 1 is the first index past the end.
  file.LocationIndex = 1;
  data.FileEntries = {file};
  data.FileLocationEntries.resize(1);
  EXPECT_EQ(StartFailure(data), "The setup files are damaged. Please get a new copy of the program.");
}

}  // namespace
}  // namespace startup
