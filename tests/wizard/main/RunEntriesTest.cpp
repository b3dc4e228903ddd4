/*
 * Checks how run entries are carried out, first by handing single entries to the main form and
 * then by whole silent runs of a built package. Most entries start a small shell script that
 * appends a word to a marker file, so the file's lines tell which entries ran and in which order.
 * In whole runs the entries go into the definition before start-up, the script into the prefix
 * after it, and the message loop then does the work. The last tests cover an entry that queues a
 * restart and the status text of an entry.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "MainTestSupport.h"
#include "package/SetupData.h"
#include "startup/RunState.h"
#include "ui/Application.h"
#include "ui/WindowApi.h"
#include "wizard/main/Main.h"

namespace {

namespace fs = std::filesystem;
using namespace ui;

// A host shell script in the prefix that appends its first argument to a
// host file: InstExec runs host programs directly.
std::string WriteMarkerProgram(const cvtest::TempPrefix& prefix, const std::string& markerFile) {
  // This host path and the returned Windows path must name the same file: drive_c/tools/mark.sh in
  // the prefix is C:\tools\mark.sh to the entry.
  const std::string program = prefix.HostPath("drive_c/tools/mark.sh");
  fs::create_directories(fs::path(program).parent_path());
  // Appending rather than overwriting keeps one line per started entry, in order; the quotes let
  // the marker's path contain spaces.
  startuptest::WriteHostFile(program, "#!/bin/sh\necho \"$1\" >> '" + markerFile + "'\n");
  fs::permissions(program, fs::perms::owner_all);
  return "C:\\tools\\mark.sh";
}

std::string ReadMarker(const std::string& markerFile) {
  // No file means that no entry has run yet, which reads as empty text instead of a failed read.
  return fs::exists(markerFile) ? startuptest::ReadHostFile(markerFile) : std::string();
}

package::TRunEntry RunEntry(const std::string& fileName, const std::string& parameters,
                            package::TRunOptions options = {}) {
  package::TRunEntry entry;
  entry.Filename = fileName;
  entry.Parameters = parameters;
  entry.Options = options;
  return entry;
}

struct TRunEntryCase {
  const char* Name;
  std::string FileName;
  package::TRunOptions Options;
  bool ExpectRan;
  std::string ExpectedBox;  // empty: none
};

TEST(ExecuteRunEntry, StartsTheProgramOrSaysWhyNot) {
  const package::TRunOptions shell{package::ruShellExec};
  const package::TRunOptions skip{package::ruSkipIfMissing};
  const package::TRunOptions shellSkip{package::ruShellExec, package::ruSkipIfMissing};
  const TRunEntryCase cases[] = {
      {"host program", "C:\\tools\\mark.sh", {}, true, ""},
      {"missing program", "C:\\tools\\missing.exe", {}, false,
       "Setup could not start \"C:\\tools\\missing.exe\".\r\n\r\n"
       "CreateProcess failed with error 2.\r\nThe system cannot find the file specified."},
      {"missing program skipped", "C:\\tools\\missing.exe", skip, false, ""},
      {"a directory is no program to skip for", "C:\\tools", skip, false, ""},
      {"missing document", "C:\\tools\\missing.txt", shell, false,
       "Setup could not start \"C:\\tools\\missing.txt\".\r\n\r\nShellExecute failed with code 2."},
      {"missing document skipped", "C:\\tools\\missing.txt", shellSkip, false, ""},
  };
  for (const TRunEntryCase& c : cases) {
    SCOPED_TRACE(c.Name);
    maintest::TMainStateScope state;
    HeadlessSession ui;
    startuptest::TRecordedBoxes boxes;
    cvtest::TempPrefix prefix;
    maintest::LoadEnglishMessages();
    const std::string marker = prefix.HostPath("marker.txt");
    // Also creates C:\tools, which the directory row needs: that folder exists, yet as an entry's
    // file it is passed over like a missing one.
    WriteMarkerProgram(prefix, marker);
    wizard::TMainForm& form = Application().CreateForm<wizard::TMainForm>();
    form.ExecuteRunEntry(RunEntry(c.FileName, "ran", c.Options));
    EXPECT_EQ(ReadMarker(marker), c.ExpectRan ? "ran\n" : "");
    ASSERT_EQ(boxes.Shown.size(), c.ExpectedBox.empty() ? 0u : 1u);
    if (!c.ExpectedBox.empty()) {
      EXPECT_EQ(boxes.Shown[0].Text, c.ExpectedBox);
      EXPECT_EQ(boxes.Shown[0].Flags & win::MB_ICONMASK, win::MB_ICONERROR);
    }
  }
}

// Whole runs of a package whose run entries mark what ran.
class RunEntries : public testing::Test {
 protected:
  RunEntries() : Definition(maintest::SmallDefinition("Runner")) {}

  void Start(const std::string& switches) {
    // The entries must be in the definition by now, because the package is written from it here.
    // The script follows afterwards, in time for Run.
    Run.Start(Definition, switches);
    Marker = Run.Prefix().HostPath("marker.txt");
    WriteMarkerProgram(Run.Prefix(), Marker);
  }
  void Add(const std::string& parameters, package::TRunOptions options = {}, const std::string& statusText = "") {
    package::TRunEntry entry = RunEntry("C:\\tools\\mark.sh", parameters, options);
    entry.StatusText = statusText;
    Definition.RunEntries.push_back(entry);
  }

  packbuild::TPackageDefinition Definition;
  maintest::TMainRun Run;
  std::string Marker;
};

TEST_F(RunEntries, FinishedPageEntriesRunOnlyWhenChecked) {
  Add("first");
  Add("offered", {package::ruOnFinishedPage});
  Add("declined", {package::ruOnFinishedPage, package::ruUnchecked});
  Add("last");
  Start("/VERYSILENT");
  // The declined entry is offered too but begins unchecked, and a very silent run has nobody to
  // check it, so its word never reaches the marker.
  EXPECT_EQ(Run.Run(), 0);
  // The list's entries run after the others, as the Finished page is left.
  EXPECT_EQ(ReadMarker(Marker), "first\nlast\noffered\n");
  EXPECT_FALSE(wizard::MainForm->RunningRunEntries);
}

TEST_F(RunEntries, WithARestartNeededTheFinishedPageEntriesNeverRun) {
  Definition.Header.Options.Include(package::shRestartAlways);
  Add("first");
  Add("offered", {package::ruOnFinishedPage});
  Start("/VERYSILENT /NORESTART");
  // The option alone makes a restart needed, which drops the offered entry; /NORESTART keeps
  // RestartSystem false even so.
  EXPECT_EQ(Run.Run(), 0);
  EXPECT_EQ(ReadMarker(Marker), "first\n");
  EXPECT_FALSE(startup::RestartSystem);
}

TEST_F(RunEntries, WizardHiddenForAnEntryComesBackWhenTheEntriesAreDone) {
  Add("hidden", {package::ruWizardHidden});
  Start("/SILENT");
  EXPECT_EQ(Run.Run(), 0);
  EXPECT_EQ(ReadMarker(Marker), "hidden\n");
  // Both the form's flag and the window's own state are looked at, since a window left hidden or
  // disabled would lock the user out of the rest of the wizard.
  EXPECT_FALSE(wizard::MainForm->WizardHiddenByRun);
  EXPECT_TRUE(IsWindowVisible(wizard::WizardForm->Handle()));
  EXPECT_TRUE(IsWindowEnabled(wizard::WizardForm->Handle()));
  EXPECT_TRUE(wizard::WizardForm->CancelButton.Enabled());
}

// On the 95 family the restart queue is WININIT.INI, which a host program
// can add to.
TEST(RunEntriesRestartQueue, AnEntryThatQueuesARestartMakesOneNeededWhenThePackageSaysItMay) {
  // The entry queues the same operation both times; only the package option decides whether that
  // counts as a restart being needed.
  for (bool mayNeedRestart : {false, true}) {
    SCOPED_TRACE(mayNeedRestart);
    packbuild::TPackageDefinition definition = maintest::SmallDefinition("Queue");
    if (mayNeedRestart) definition.Header.Options.Include(package::shRunMayNeedRestart);
    definition.RunEntries.push_back(RunEntry("C:\\tools\\queue.sh", ""));
    definition.RunEntries.push_back(RunEntry("C:\\tools\\mark.sh", "offered", {package::ruOnFinishedPage}));
    maintest::TMainRun run;
    run.Start(definition, "/VERYSILENT /NORESTART", "win98");
    const std::string marker = run.Prefix().HostPath("marker.txt");
    WriteMarkerProgram(run.Prefix(), marker);
    const std::string queue = run.Prefix().HostPath("drive_c/tools/queue.sh");
    // The script's printf turns the escapes into the lines [rename] and NUL=C:\old.tmp, each ended
    // by CR LF. In this file a NUL target asks Windows to delete the named file at the next start.
    startuptest::WriteHostFile(queue, "#!/bin/sh\nprintf '[rename]\\r\\nNUL=C:\\\\old.tmp\\r\\n' >> '" +
                                          run.Prefix().HostPath("drive_c/windows/wininit.ini") + "'\n");
    fs::permissions(queue, fs::perms::owner_all);
    ASSERT_FALSE(startup::IsNT);
    EXPECT_EQ(run.Run(), 0);
    EXPECT_EQ(startup::RestartNeeded, mayNeedRestart);
    // With a restart needed, the Finished page offers nothing to run.
    EXPECT_EQ(ReadMarker(marker), mayNeedRestart ? "" : "offered\n");
    EXPECT_FALSE(startup::RestartSystem);
  }
}

struct TStatusCase {
  const char* Name;
  std::string StatusText;
  // Empty stands for the first row's text, which is built only after the run has settled the
  // application folder.
  std::string Expected;
  bool ExpectErrorBox;
};

TEST(RunEntryStatus, ShowsTheExpandedStatusElseTheDefaultText) {
  const TStatusCase cases[] = {
      {"own text", "Configuring {app}", "", false},
      {"no text", "", "Completing the last steps...", false},
      {"text that cannot be expanded", "Configuring {nosuchconstant}", "Completing the last steps...", true},
  };
  for (const TStatusCase& c : cases) {
    SCOPED_TRACE(c.Name);
    packbuild::TPackageDefinition definition = maintest::SmallDefinition("Status");
    package::TRunEntry entry = RunEntry("C:\\tools\\mark.sh", "x");
    entry.StatusText = c.StatusText;
    definition.RunEntries.push_back(entry);
    maintest::TMainRun run;
    run.Start(definition, "/VERYSILENT");
    WriteMarkerProgram(run.Prefix(), run.Prefix().HostPath("marker.txt"));
    // A status text that cannot be expanded costs one message box but not the run: the default
    // text takes its place and the exit code stays 0.
    EXPECT_EQ(run.Run(), 0);
    const std::string expected = c.Expected.empty() ? "Configuring " + startup::WizardDirValue : c.Expected;
    EXPECT_EQ(wizard::WizardForm->StatusLabel.Caption(), expected);
    EXPECT_EQ(run.Ui.Driver().MessageBoxes().size(), c.ExpectErrorBox ? 1u : 0u);
  }
}

}  // namespace
