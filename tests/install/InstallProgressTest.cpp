// The progress accounting: what the total counts, the shift that keeps it
// inside the 32-bit bar, positions scaled the same way, and PollUserEvents
// turning a cancel request into the abort exception.
#include "install/InstallProgress.h"

#include <gtest/gtest.h>

#include "InstallTestSupport.h"
#include "install/WizardChoices.h"
#include "package/SetupData.h"
#include "startup/RunState.h"
#include "win/Abort.h"

namespace install {
namespace {

class InstallProgressTest : public testing::Test {
 protected:
  // One packaged file of `size` bytes.
  static void PackagedFile(std::uint64_t size, const std::string& components = "") {
    package::TFileLocationEntry location;
    // Progress is counted by this original size, which the file entry reaches through
    // LocationIndex.
    location.OriginalSize = size;
    package::FileLocationEntries.push_back(location);
    package::TFileEntry entry;
    // Indexes start at zero, so the location just added is the last one, size() - 1.
    entry.LocationIndex = static_cast<std::int32_t>(package::FileLocationEntries.size() - 1);
    entry.Components = components;
    package::FileEntries.push_back(entry);
  }

  // Declared first, so it is constructed before Ui and View and destroyed after them.
  installtest::TEngineStateScope State;
  ui::HeadlessSession Ui;
  installtest::TRecordingProgressView View;
};

TEST_F(InstallProgressTest, TheTotalIsShiftedUntilItFitsBelow0x10000000) {
  struct Case {
    std::uint64_t Size;
    int Shift;
    win::DWORD Max;
  };
  // 0x0FFFFFFF is the largest total left as it is; 0x10000000 needs one shift and becomes
  // 0x08000000. Low bits are dropped, so 0x1FFFFFFF gives 0x0FFFFFFF. The last size is still
  // 0x12345678 after 16 shifts, so it takes a 17th to reach 0x091A2B3C.
  for (const Case c : {Case{0, 0, 0}, Case{0x0FFFFFFF, 0, 0x0FFFFFFF}, Case{0x10000000, 1, 0x08000000},
                       Case{0x1FFFFFFF, 1, 0x0FFFFFFF}, Case{0x20000000, 2, 0x08000000},
                       Case{0x123456789ABCull, 17, 0x091A2B3C}}) {
    package::ResetSetupData();
    PackagedFile(c.Size);
    // A leftover position, to show that ResetProgress takes it back to zero.
    ProgressDone = 99;
    ResetProgress();
    EXPECT_EQ(ProgressScaleShift, c.Shift) << std::hex << c.Size;
    EXPECT_EQ(ProgressTotal, c.Max) << std::hex << c.Size;
    EXPECT_EQ(View.Max, c.Max) << std::hex << c.Size;
    EXPECT_EQ(ProgressDone, 0u);
  }
}

TEST_F(InstallProgressTest, TheTotalCountsShortcutsTheTwoEntryListsAndTheFilesThatApply) {
  // Only "main" is chosen, so the file of 4000 bytes under "extra" must not be counted.
  startup::WizardComponents = {"main"};
  PackagedFile(100);
  PackagedFile(20, "main");
  PackagedFile(4000, "extra");
  package::TFileEntry external;
  // An external file has no location added for it here; its size comes from the entry itself.
  external.ExternalSize = 3;
  package::FileEntries.push_back(external);
  package::TIconEntry conditionalIcon;
  conditionalIcon.Components = "extra";
  package::IconEntries = {package::TIconEntry(), conditionalIcon};
  package::IniEntries = {package::TIniEntry(), package::TIniEntry()};
  package::RegistryEntries = {package::TRegistryEntry()};
  ResetProgress();
  // Both shortcuts count 1000, even the one whose component is not chosen. The INI and registry
  // lists count 1000 each, however many entries they hold. With the files' 100, 20 and 3 bytes the
  // total is 4123.
  EXPECT_EQ(ProgressTotal, 2000u + 1000 + 1000 + 100 + 20 + 3);
}

TEST_F(InstallProgressTest, PositionsAreShiftedLikeTheTotal) {
  PackagedFile(0x40000000);
  ResetProgress();
  // Two shifts give 0x10000000, which is not yet below the limit; the third gives 0x08000000.
  ASSERT_EQ(ProgressScaleShift, 3);
  AdvanceProgress(0x1000);
  // 0x1000 shifted right by 3 is 0x200.
  EXPECT_EQ(View.Position, 0x200u);
  AdvanceProgress64(0x100000000ull);
  // ProgressDone keeps the unscaled sum, which here needs more than 32 bits; only the position
  // given to the view is shifted.
  EXPECT_EQ(ProgressDone, 0x100001000ull);
  EXPECT_EQ(View.Position, 0x20000200u);
  // This sets the position outright and does not add to it: 8 shifted right by 3 is 1.
  SetProgressPosition(8);
  EXPECT_EQ(View.Position, 1u);
}

TEST_F(InstallProgressTest, PollUserEventsAbortsBeforeAndAfterHandlingMessages) {
  bool handled = false;
  Ui.Driver().Later([&] { handled = true; });
  // The request is already there when the call starts, so it must throw before the queued handler
  // runs.
  InstallCancelRequested = true;
  EXPECT_THROW(PollUserEvents(), win::EAbort);
  EXPECT_FALSE(handled);

  InstallCancelRequested = false;
  // Here the request comes from a handler that runs during the call, so it is only seen by the
  // check after the messages.
  Ui.Driver().Later([] { InstallCancelRequested = true; });
  EXPECT_THROW(PollUserEvents(), win::EAbort);

  InstallCancelRequested = false;
  EXPECT_NO_THROW(PollUserEvents());
}

TEST_F(InstallProgressTest, TheStatusLineEmptiesTheFileNameLine) {
  ShowFileNameLine("C:\\App\\file.txt", true);
  ShowStatusLine("Installing");
  EXPECT_EQ(View.Statuses, std::vector<std::string>{"Installing"});
  // The empty second name is the one ShowStatusLine sends, so that the last file does not stay
  // under a new status.
  EXPECT_EQ(View.FileNames, (std::vector<std::string>{"C:\\App\\file.txt", ""}));
}

}  // namespace
}  // namespace install
