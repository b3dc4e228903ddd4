// The drive box on a real prefix: the drives of dosdevices/, their labels
// (lower case, never read from removable drives), their pictures by drive
// type, choosing a drive for a linked folder list (and failing to), and the
// refresh when volumes arrive.
#include "controls/NewDriveComboBox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "controls/NewDirectoryListBox.h"
#include "support/TempPrefix.h"
#include "ui/Application.h"
#include "ui/WindowApi.h"
#include "ui/graphics/Bitmap.h"
#include "ui/graphics/RasterDevice.h"
#include "ui/headless/HeadlessSession.h"
#include "win/Api.h"

namespace controls {
namespace {

using namespace ui;
namespace fs = std::filesystem;

class DriveComboTest : public testing::Test {
 protected:
  // Sets up drives that differ in type and label. The floppy gets a label too, which lets a test
  // prove that it is not read. D has no type setting and E has no label.
  DriveComboTest() {
    WriteHost("drive_c/.windows-label", "SYSTEM\n");
    AddDrive('a', "floppy", "FLOPPY");
    AddDrive('d', "", "Data Disk");
    AddDrive('e', "cdrom", "");
    // The box chooses the drive the process is on, so this makes C the starting choice of the
    // tests.
    EXPECT_TRUE(win::SetCurrentDirectory("C:\\"));
    Form.SetBounds(0, 0, 400, 300);
  }

  // The stream is a temporary that is closed at the end of the statement, so the text is on disk
  // before the next step. The folder has to exist already.
  void WriteHost(const std::string& relative, const std::string& text) {
    std::ofstream(Prefix.HostPath(relative)) << text;
  }

  // Drive letter at a folder of the test, with Wine's type setting and a label.
  void AddDrive(char letter, const std::string& type, const std::string& label) {
    // Each drive's root is a folder beside dosdevices/, and the link there is relative, for
    // example "../drive_d" for d:.
    std::string root = std::string("drive_") + letter;
    fs::create_directories(Prefix.HostPath(root));
    fs::create_directory_symlink("../" + root, Prefix.HostPath("dosdevices/" + std::string{letter, ':'}));
    // With an empty label no file is written at all, which is how E and M come to have none. In
    // the same way an empty type leaves the registry untouched.
    if (!label.empty()) WriteHost(root + "/.windows-label", label);
    if (type.empty()) return;
    win::HKEY key = 0;
    ASSERT_EQ(win::RegCreateKeyEx(win::HKEY_LOCAL_MACHINE, "Software\\Wine\\Drives", 0, "", 0,
                                  win::KEY_ALL_ACCESS | win::KEY_WOW64_64KEY, &key, nullptr),
              win::ERROR_SUCCESS);
    // Braces make a string of these two characters, such as "e:". Parentheses would take the
    // letter as a repeat count.
    std::string name{letter, ':'};
    // The size of a REG_SZ value includes its terminating null, hence the one added.
    win::RegSetValueEx(key, name, 0, win::REG_SZ, reinterpret_cast<const win::BYTE*>(type.c_str()),
                       static_cast<win::DWORD>(type.size() + 1));
    win::RegCloseKey(key);
  }

  // The handler is attached after the box has its parent, so changes before that are not counted.
  // Tests that link a list set Changes back to 0 before the action they measure.
  TNewDriveComboBox& ShowBox() {
    TNewDriveComboBox& box = TComponent::Create<TNewDriveComboBox>(Form);
    box.SetParent(&Form);
    box.OnChange = [this](TObject*) { ++Changes; };
    Form.Show();
    return box;
  }

  // Looks for the bare letter, as the items hold no label. Callers pass upper case, the way the
  // items are stored, and get -1 for a drive that is not listed.
  int IndexOf(TNewDriveComboBox& box, char letter) { return box.Items().IndexOf(std::string(1, letter)); }

  cvtest::TempPrefix Prefix;
  HeadlessSession Session;
  TForm& Form = Application().CreateForm<TForm>();
  int Changes = 0;
};

TEST_F(DriveComboTest, TheDrivesOfThePrefixWithTheCurrentOneChosen) {
  TNewDriveComboBox& box = ShowBox();
  std::vector<std::string> items;
  for (int i = 0; i < box.Items().Count(); ++i) items.push_back(box.Items().Strings(i));
  // C and Z come with the prefix; A, D and E are added by the fixture.
  EXPECT_EQ(items, (std::vector<std::string>{"A", "C", "D", "E", "Z"}));
  EXPECT_EQ(box.ItemIndex(), IndexOf(box, 'C'));
  EXPECT_EQ(box.Drive(), 'c');
  EXPECT_EQ(box.ItemHeight(), 16);
}

TEST_F(DriveComboTest, LabelsAreLowerCaseAndRemovableDrivesAreNotAsked) {
  TNewDriveComboBox& box = ShowBox();
  EXPECT_EQ(box.ItemText(IndexOf(box, 'C')), "c: system");
  EXPECT_EQ(box.ItemText(IndexOf(box, 'D')), "d: data disk");
  // The floppy's label file does exist, so the missing text shows that the drive was not asked. Z
  // has the same form simply because it has no label.
  EXPECT_EQ(box.ItemText(IndexOf(box, 'A')), "a: ") << "a floppy drive keeps quiet";
  EXPECT_EQ(box.ItemText(IndexOf(box, 'Z')), "z: ");
  box.SetTextCase(tcUpperCase);
  // The text case governs the drive letter alone; the label stays in lower case.
  EXPECT_EQ(box.ItemText(IndexOf(box, 'C')), "C: system");
  // Either case is accepted when setting a drive, and Drive answers in the box's text case.
  box.SetDrive('d');
  EXPECT_EQ(box.Drive(), 'D');
}

TEST_F(DriveComboTest, EachDriveTypeHasItsPicture) {
  TNewDriveComboBox& box = ShowBox();
  struct Case {
    char Letter;
    TFolderControlImage Picture;
  };
  for (const Case& c : {Case{'A', fiFloppyDrive}, Case{'C', fiHardDrive}, Case{'E', fiCDROMDrive}}) {
    TBitmap bitmap(200, 20);
    RasterDevice device(bitmap);
    // Paints one row straight into a bitmap with an empty state, so it is not selected and its
    // picture lies on the plain window colour.
    box.PaintItem(device, IndexOf(box, c.Letter), {0, 0, 200, 20}, {});
    std::unique_ptr<TBitmap> picture = PictureOnColor(*FolderControlPicture(c.Picture), clWindow);
    // Whole-number centring: a picture 14 high starts at (20 - 14) / 2 = 3, and one 15 high at 2.
    // Horizontally it starts 4 pixels in.
    int top = (20 - picture->Height()) / 2;
    int differing = 0;
    for (int y = 0; y < picture->Height(); ++y)
      for (int x = 0; x < picture->Width(); ++x)
        if (bitmap.Pixel(4 + x, top + y) != picture->Pixel(x, y)) ++differing;
    EXPECT_EQ(differing, 0) << c.Letter;
  }
}

TEST_F(DriveComboTest, ChoosingADriveSwitchesTheLinkedList) {
  TNewDirectoryListBox& list = TComponent::Create<TNewDirectoryListBox>(Form);
  list.SetParent(&Form);
  int listChanges = 0;
  list.OnChange = [&](TObject*) { ++listChanges; };
  TNewDriveComboBox& box = ShowBox();
  box.SetDirList(&list);
  // Linking may already have changed something; from here on just the user's choice is counted.
  Changes = 0;
  Session.Driver().ChooseComboItem(box, IndexOf(box, 'D'));
  EXPECT_EQ(list.Directory(), "D:\\");
  EXPECT_EQ(box.Drive(), 'd');
  // The box and the list each report one change, so switching the list does not send a second
  // change back to the box.
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(listChanges, 1);
  Session.Driver().ChooseComboItem(box, IndexOf(box, 'D'));
  EXPECT_EQ(Changes, 1) << "the same drive again";
}

TEST_F(DriveComboTest, ADriveThatCannotBeReachedLeavesThePreviousOne) {
  TNewDirectoryListBox& list = TComponent::Create<TNewDirectoryListBox>(Form);
  list.SetParent(&Form);
  TNewDriveComboBox& box = ShowBox();
  box.SetDirList(&list);
  // The link in dosdevices/ stays, now leading nowhere. D can therefore still be chosen in the
  // box, but its folder cannot be entered.
  fs::remove_all(Prefix.HostPath("drive_d"));
  Changes = 0;
  Session.Driver().ChooseComboItem(box, IndexOf(box, 'D'));
  // The new item was already selected when the switch failed, so the box has to put the old one
  // back, and without an OnChange.
  EXPECT_EQ(box.ItemIndex(), IndexOf(box, 'C'));
  EXPECT_EQ(box.Drive(), 'c');
  EXPECT_EQ(list.Directory(), "C:\\");
  EXPECT_EQ(Changes, 0);
  // The failure reaches the user as one message box instead of an exception. It is asserted
  // because the first entry is read next.
  ASSERT_EQ(Session.Driver().MessageBoxes().size(), 1u);
  EXPECT_EQ(Session.Driver().MessageBoxes()[0].Text, "The system cannot find the path specified.");
}

TEST_F(DriveComboTest, ArrivingVolumesRebuildTheList) {
  TNewDriveComboBox& box = ShowBox();
  // Added after the box was filled, so M can appear only through a rebuild.
  AddDrive('m', "", "");
  DEV_BROADCAST_HDR other;
  other.dbch_devicetype = 5;
  // The message goes to the application's window and not to the box, which has to listen there.
  SendMessage(Application().Handle(), WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&other));
  EXPECT_EQ(IndexOf(box, 'M'), -1) << "not a volume";
  DEV_BROADCAST_HDR volume;
  volume.dbch_devicetype = DBT_DEVTYP_VOLUME;
  box.SetAutoRefresh(false);
  SendMessage(Application().Handle(), WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&volume));
  EXPECT_EQ(IndexOf(box, 'M'), -1) << "AutoRefresh off";
  box.SetAutoRefresh(true);
  SendMessage(Application().Handle(), WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&volume));
  EXPECT_NE(IndexOf(box, 'M'), -1);
  // Both indexes are looked up after the rebuild, so this checks the chosen drive itself and not a
  // remembered position.
  EXPECT_EQ(box.ItemIndex(), IndexOf(box, 'C')) << "the drive stays chosen";
}

}  // namespace
}  // namespace controls
