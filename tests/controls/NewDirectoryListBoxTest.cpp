// The folder list on a real prefix: its items, kinds and indents for a
// drive root, a path and a deep path; the paths of its items; navigating by
// code, by double-click and Enter; drive switches with and without a linked
// drive box; the failures that leave everything as it was. The network
// share cases, which a prefix cannot be current on, go through the path rules.
#include "controls/NewDirectoryListBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "controls/NewDriveComboBox.h"
#include "controls/NewFolderControlsVolumes.h"
#include "support/TempPrefix.h"
#include "ui/Application.h"
#include "ui/Buttons.h"
#include "ui/Input.h"
#include "ui/VirtualKeys.h"
#include "ui/graphics/Bitmap.h"
#include "ui/headless/HeadlessRender.h"
#include "ui/headless/HeadlessSession.h"
#include "win/Api.h"

namespace controls {
namespace {

using namespace ui;

// Three parallel lists: index i in each of them describes item i of the folder list, so a test can
// compare the texts, kinds and indents of the whole list at once.
struct Shown {
  std::vector<std::string> Texts;
  std::vector<int> Kinds;
  std::vector<int> Indents;
};

// Reads the list through its public accessors and copies what it finds. The result is a snapshot
// that does not follow later navigation, so call it again after the folder changes.
Shown ShownBy(TNewDirectoryListBox& list) {
  Shown shown;
  for (int i = 0; i < list.Items().Count(); ++i) {
    shown.Texts.push_back(list.Items().Strings(i));
    shown.Kinds.push_back(list.ItemKind(i));
    shown.Indents.push_back(list.ItemIndent(i));
  }
  return shown;
}

// Counts the builds of the list.
class CountingList : public TNewDirectoryListBox {
 public:
  int Builds = 0;

 protected:
  // Counts before handing on to the real build, so a build that ends in an exception is counted
  // too. Tests read Builds before an action and compare afterwards, because showing the list may
  // already have built it.
  void BuildList() override {
    ++Builds;
    TNewDirectoryListBox::BuildList();
  }
};

class DirectoryListTest : public testing::Test {
 protected:
  // Lays out the tree the tests share. Parents come before their children because CreateDirectory
  // makes one level at a time. The names under B mix upper and lower case so that a sort by
  // character code would give a different order from one that ignores case.
  DirectoryListTest() {
    for (const char* folder : {"C:\\A", "C:\\A\\B", "C:\\A\\B\\Zeta", "C:\\A\\B\\alpha", "C:\\A\\B\\Beta",
                               "C:\\A\\B\\Hidden", "C:\\A\\B\\Sys", "C:\\A\\B\\C", "C:\\A\\B\\C\\D", "C:\\A\\B\\C\\D\\E",
                               "C:\\A\\B\\C\\D\\E\\F"})
      EXPECT_TRUE(win::CreateDirectory(folder)) << folder;
    // The two attributes are treated differently: Hidden is missing from the expected items of
    // C:\A\B, while Sys is among them.
    EXPECT_TRUE(win::SetFileAttributes("C:\\A\\B\\Hidden", win::FILE_ATTRIBUTE_HIDDEN));
    EXPECT_TRUE(win::SetFileAttributes("C:\\A\\B\\Sys", win::FILE_ATTRIBUTE_SYSTEM));
    // A plain file among the folders. It must not appear as an item, and NavigatingByCode uses its
    // path to reach the folder that holds it.
    win::HANDLE file = win::CreateFile("C:\\A\\B\\file.txt", win::GENERIC_WRITE, 0, win::CREATE_ALWAYS);
    win::CloseHandle(file);
    EXPECT_TRUE(win::SetCurrentDirectory("C:\\A\\B"));
  }

  // A list made while the process is in folder, shown on a form.
  CountingList& ShowList(const std::string& folder) {
    // The current folder has to be set before the list is created, since nothing here calls
    // SetDirectory: the list takes its first folder from the process.
    EXPECT_TRUE(win::SetCurrentDirectory(folder));
    CountingList& list = TComponent::Create<CountingList>(Form);
    list.SetParent(&Form);
    list.SetBounds(10, 10, 200, 300);
    // Changes belongs to the fixture and counts from here on. Showing the form must not raise
    // OnChange, as tests expect zero before they navigate.
    list.OnChange = [this](TObject*) { ++Changes; };
    Form.SetBounds(0, 0, 400, 400);
    Form.Show();
    return list;
  }

  // A drive D: whose root is a folder of the test, with a folder X in it.
  void AddDriveD() {
    std::filesystem::create_directories(Prefix.HostPath("ddrive/X"));
    // The link target is relative to the folder holding the link, so "../ddrive" leads from
    // dosdevices/ to the ddrive folder beside it.
    std::filesystem::create_directory_symlink("../ddrive", Prefix.HostPath("dosdevices/d:"));
  }

  // Members are constructed in this order and destroyed in reverse: the prefix exists before the
  // session and the form that work on it, and the form needs the application of a running session.
  cvtest::TempPrefix Prefix;
  HeadlessSession Session;
  TForm& Form = Application().CreateForm<TForm>();
  int Changes = 0;
};

TEST_F(DirectoryListTest, APathShowsTheWayDownAndTheSubfolders) {
  CountingList& list = ShowList("C:\\A\\B");
  Shown shown = ShownBy(list);
  // The way down from the root comes first, then the subfolders of B sorted without regard to
  // case, so alpha stands before Beta. Hidden and file.txt are left out.
  EXPECT_EQ(shown.Texts, (std::vector<std::string>{"C:\\", "A", "B", "alpha", "Beta", "C", "Sys", "Zeta"}));
  EXPECT_EQ(shown.Kinds, (std::vector<int>{fkOpen, fkOpen, fkCurrent, fkClosed, fkClosed, fkClosed, fkClosed, fkClosed}));
  // Each level adds 4: the root at 4, A at 8, B at 12. The subfolders all lie one level below B
  // and share 16, however far down the list they stand.
  EXPECT_EQ(shown.Indents, (std::vector<int>{4, 8, 12, 16, 16, 16, 16, 16}));
  EXPECT_EQ(list.ItemIndex(), 2) << "the current folder is selected";
  EXPECT_EQ(list.Directory(), "C:\\A\\B");
  EXPECT_EQ(list.Drive(), 'C');
  EXPECT_TRUE(list.PreserveCase());
  EXPECT_FALSE(list.CaseSensitive());
}

TEST_F(DirectoryListTest, ADriveRootIsTheCurrentFolderItself) {
  CountingList& list = ShowList("C:\\");
  Shown shown = ShownBy(list);
  // An assertion rather than an expectation, because item 0 is read next. The number of items is
  // left open, since a prefix has folders of its own in the root of C:.
  ASSERT_GE(shown.Texts.size(), 2u);
  EXPECT_EQ(shown.Texts[0], "C:\\");
  EXPECT_EQ(shown.Kinds[0], fkCurrent);
  EXPECT_EQ(shown.Indents[0], 4);
  for (std::size_t i = 1; i < shown.Texts.size(); ++i) {
    EXPECT_EQ(shown.Kinds[i], fkClosed);
    EXPECT_EQ(shown.Indents[i], 8);
    // Item 0 is the root and takes no part in the sorting, so the first pair compared is items 1
    // and 2. The strict comparison also rules out two equal names.
    if (i > 1) {
      EXPECT_LT(CompareText(shown.Texts[i - 1], shown.Texts[i]), 0) << shown.Texts[i];
    }
  }
  EXPECT_NE(std::find(shown.Texts.begin(), shown.Texts.end(), "A"), shown.Texts.end());
}

TEST_F(DirectoryListTest, ADeepPath) {
  CountingList& list = ShowList("C:\\A\\B\\C\\D\\E");
  Shown shown = ShownBy(list);
  EXPECT_EQ(shown.Texts, (std::vector<std::string>{"C:\\", "A", "B", "C", "D", "E", "F"}));
  EXPECT_EQ(shown.Indents, (std::vector<int>{4, 8, 12, 16, 20, 24, 28}));
  std::vector<std::string> paths;
  for (int i = 0; i < list.Items().Count(); ++i) paths.push_back(list.GetItemPath(i));
  // Items on the way down give the matching front part of the current folder, and the subfolder F
  // is appended to it.
  EXPECT_EQ(paths, (std::vector<std::string>{"C:\\", "C:\\A", "C:\\A\\B", "C:\\A\\B\\C", "C:\\A\\B\\C\\D",
                                             "C:\\A\\B\\C\\D\\E", "C:\\A\\B\\C\\D\\E\\F"}));
  // The seven items are 0 to 6, so 7 and -1 lie just outside on either side. Both give an empty
  // path instead of an exception.
  EXPECT_EQ(list.GetItemPath(7), "");
  EXPECT_EQ(list.GetItemPath(-1), "");
}

TEST_F(DirectoryListTest, NavigatingByCode) {
  CountingList& list = ShowList("C:\\A\\B");
  TLabel& label = TComponent::Create<TLabel>(Form);
  // Linking fills the label at once, without waiting for the next change of folder.
  list.SetDirLabel(&label);
  EXPECT_EQ(label.Caption(), "C:\\A\\B");

  // Folders are compared without regard to case, so this counts as staying put and raises no
  // OnChange.
  list.SetDirectory("c:\\a\\b");
  EXPECT_EQ(Changes, 0) << "the same folder in another case";
  list.SetDirectory("C:\\A\\B\\alpha");
  EXPECT_EQ(list.Directory(), "C:\\A\\B\\alpha");
  EXPECT_EQ(volumes::GetCurrentDir(), "C:\\A\\B\\alpha");
  EXPECT_EQ(label.Caption(), "C:\\A\\B\\alpha");
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(list.Items().Strings(list.ItemIndex()), "alpha");

  list.SetDirectory("C:\\A\\B\\file.txt");
  EXPECT_EQ(list.Directory(), "C:\\A\\B") << "a file's path shows its folder";
  list.SetDirectory("[Zeta]");
  EXPECT_EQ(list.Directory(), "C:\\A\\B\\Zeta") << "a bracketed name is a folder below the current one";
  // Relative paths start from the folder shown, here Zeta, so this leads back to B.
  list.SetDirectory("..");
  EXPECT_EQ(list.Directory(), "C:\\A\\B");
  // A leading backslash without a drive means the root of the current drive, giving C:\A.
  list.SetDirectory("\\A");
  EXPECT_EQ(list.Directory(), "C:\\A");
  // The five changes are to alpha, B, Zeta, B again and A. The call that differed in case alone is
  // not among them.
  EXPECT_EQ(Changes, 5);
}

TEST_F(DirectoryListTest, AFolderThatCannotBeEnteredChangesNothing) {
  CountingList& list = ShowList("C:\\A\\B");
  int builds = list.Builds;
  // Three ways to fail: the last folder is missing, a folder on the way is missing, and the drive
  // itself does not exist.
  for (const char* missing : {"C:\\A\\Missing", "C:\\Missing\\Deeper", "Q:\\X"}) {
    try {
      // A try block instead of EXPECT_THROW, because the message is checked as well. The line
      // after the call is reached only if nothing was thrown.
      list.SetDirectory(missing);
      ADD_FAILURE() << missing << " was entered";
    } catch (const EFolderError& error) {
      // rfind with position 0 can match at the very start alone, so this tests for a prefix and
      // leaves the error number after it open.
      EXPECT_EQ(std::string(error.what()).rfind("I/O error ", 0), 0u) << error.what();
    }
    EXPECT_EQ(list.Directory(), "C:\\A\\B");
    EXPECT_EQ(volumes::GetCurrentDir(), "C:\\A\\B");
  }
  // No rebuild for a failed attempt: the folder must be entered before the items are touched, or
  // the list would lose its selection and contents.
  EXPECT_EQ(list.Builds, builds);
  EXPECT_EQ(Changes, 0);
}

TEST_F(DirectoryListTest, DoubleClickAndEnterOpenAnItem) {
  CountingList& list = ShowList("C:\\A\\B");
  TButton& ok = TComponent::Create<TButton>(Form);
  ok.SetParent(&Form);
  ok.SetBounds(250, 10, 75, 25);
  // A default button normally takes Enter for the whole form. It is here to show that the focused
  // list keeps the key for itself.
  ok.SetDefault(true);
  int okClicks = 0;
  ok.OnClick = [&](TObject*) { ++okClicks; };

  // Item 4 is Beta: C:\, A, B and alpha come before it.
  Session.Driver().ClickListItem(list, 4);
  Session.Driver().DoubleClick(list);  // below the items: the selected one opens
  EXPECT_EQ(list.Directory(), "C:\\A\\B\\Beta");
  // Goes back to B so that index 1 below is A, an item on the way down.
  list.SetDirectory("C:\\A\\B");

  list.SetFocus();
  // Selecting by code does not open the item; the Enter key after it does.
  list.SetItemIndex(1);
  Session.Driver().PressKey(VK_RETURN);
  EXPECT_EQ(list.Directory(), "C:\\A");
  EXPECT_EQ(okClicks, 0) << "Enter belongs to the list";
}

TEST_F(DirectoryListTest, DoubleClickOnARootItem) {
  CountingList& list = ShowList("C:\\A\\B");
  // The double-click is delivered at a point inside the root's own row, 20 pixels in and 2 down,
  // unlike the test above, which double-clicks below the items.
  TRect root = list.ItemRect(0);
  Session.Driver().ClickListItem(list, 0);
  DeliverDoubleClick(list, mbLeft, {}, root.Left + 20, root.Top + 2);
  EXPECT_EQ(list.Directory(), "C:\\");
}

TEST_F(DirectoryListTest, ADriveSwitchWithALinkedDriveBoxBuildsOnce) {
  // The drive has to exist before the drive box is made, so that D is among its items.
  AddDriveD();
  CountingList& list = ShowList("C:\\A\\B");
  TNewDriveComboBox& drives = TComponent::Create<TNewDriveComboBox>(Form);
  drives.SetParent(&Form);
  // The link is made from the box's side, and the list learns of its partner through it, as
  // DriveCombo shows below.
  drives.SetDirList(&list);
  int comboChanges = 0;
  drives.OnChange = [&](TObject*) { ++comboChanges; };
  EXPECT_EQ(list.DriveCombo(), &drives);
  // Read after linking, so that a build caused by the link itself does not count.
  int builds = list.Builds;

  list.SetDirectory("D:\\X");
  EXPECT_EQ(list.Directory(), "D:\\X");
  // Drive answers in the box's text case, lower by default, while the item below holds the bare
  // upper-case letter.
  EXPECT_EQ(drives.Drive(), 'd');
  EXPECT_EQ(drives.Items().Strings(drives.ItemIndex()), "D");
  // Each control tells the other about a new drive. One build and one change on either side show
  // that the message does not come back and start a second round.
  EXPECT_EQ(list.Builds, builds + 1);
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(comboChanges, 1);
  EXPECT_EQ(ShownBy(list).Texts, (std::vector<std::string>{"D:\\", "X"}));
}

TEST_F(DirectoryListTest, ADriveSwitchGoesToTheDrivesCurrentFolder) {
  AddDriveD();
  // Windows keeps a current folder for each drive. X becomes the one of D: here, and ShowList then
  // moves the process to C:\A without disturbing it.
  ASSERT_TRUE(win::SetCurrentDirectory("D:\\X"));
  CountingList& list = ShowList("C:\\A");
  list.SetDrive('D');
  EXPECT_EQ(list.Directory(), "D:\\X");
  EXPECT_EQ(Changes, 1);
  // The drive letter is compared without regard to case, so nothing happens.
  list.SetDrive('d');
  EXPECT_EQ(Changes, 1) << "the drive shown";

  // Goes back to C:\A rather than the root, as that was the current folder of C: when the list
  // left it.
  list.DriveChange('C');
  EXPECT_EQ(list.Directory(), "C:\\A");
  EXPECT_EQ(Changes, 2);
  EXPECT_THROW(list.DriveChange('Q'), EFolderError);
  EXPECT_EQ(list.Directory(), "C:\\A");
}

TEST_F(DirectoryListTest, LinksAreClearedWhenTheOtherSideGoes) {
  CountingList& list = ShowList("C:\\A");
  TLabel& label = TComponent::Create<TLabel>(Form);
  list.SetDirLabel(&label);
  // The label goes while the list still points to it. The link must become null, or the next
  // change of folder would write to a destroyed label.
  Form.DestroyComponent(label);
  EXPECT_EQ(list.DirLabel(), nullptr);
  TNewDriveComboBox& drives = TComponent::Create<TNewDriveComboBox>(Form);
  drives.SetDirList(&list);
  Form.DestroyComponent(drives);
  EXPECT_EQ(list.DriveCombo(), nullptr);
  // The first box is gone, so a second one is linked to test the opposite direction, where the
  // list is destroyed first.
  TNewDriveComboBox& again = TComponent::Create<TNewDriveComboBox>(Form);
  again.SetDirList(&list);
  Form.DestroyComponent(list);
  EXPECT_EQ(again.DirList(), nullptr);
}

TEST_F(DirectoryListTest, FileNamesCompareIgnoringCase) {
  CountingList& list = ShowList("C:\\A");
  EXPECT_EQ(list.FileCompareText("C:\\Program Files", "c:\\PROGRAM FILES"), 0);
  // By character code 'B' (66) comes before 'a' (97), so this holds only because case is ignored.
  EXPECT_LT(list.FileCompareText("alpha", "Beta"), 0);
  EXPECT_GT(list.FileCompareText("b", "A"), 0);
}

TEST_F(DirectoryListTest, ItemsShowTheirPictureAtTheirIndent) {
  CountingList& list = ShowList("C:\\A\\B");
  TBitmap bitmap;
  RenderWindow(list, bitmap);
  struct Expected {
    int Index;
    TFolderControlImage Picture;
    TColor Background;
  };
  // Item 2 is the current folder and therefore selected, which is why its picture is expected on
  // the highlight colour and the others on the window colour.
  for (const Expected& e : {Expected{0, fiOpenFolder, clWindow}, Expected{2, fiCurrentFolder, clHighlight},
                            Expected{3, fiClosedFolder, clWindow}}) {
    // The transparent pixels take the colour of the row, so every pixel of the picture can be
    // compared with the rendered window, background included.
    std::unique_ptr<TBitmap> picture = PictureOnColor(*FolderControlPicture(e.Picture), e.Background);
    TRect row = list.ItemRect(e.Index);
    // The picture starts at the item's indent and is centred in the height of its row.
    int left = row.Left + list.ItemIndent(e.Index);
    int top = row.Top + (row.Height() - picture->Height()) / 2;
    int differing = 0;
    for (int y = 0; y < picture->Height(); ++y)
      for (int x = 0; x < picture->Width(); ++x)
        if (bitmap.Pixel(left + x, top + y) != picture->Pixel(x, y)) ++differing;
    EXPECT_EQ(differing, 0) << "item " << e.Index;
  }
}

// A prefix cannot be current on a network share; its rules hold all the same.
TEST(FolderPaths, NetworkShares) {
  cvtest::TempPrefix prefix;
  const std::string share = "\\\\server\\share";
  // The drive part of a share path is the server and share together, without a closing backslash.
  // A relative path has no drive part at all.
  EXPECT_EQ(ExtractFileDrive(share + "\\A\\B"), share);
  EXPECT_EQ(ExtractFileDrive(share), share);
  EXPECT_EQ(ExtractFileDrive("C:\\A"), "C:");
  EXPECT_EQ(ExtractFileDrive("A\\B"), "");

  struct Case {
    std::string Current;
    std::vector<std::string> Texts;
    std::vector<int> Kinds;
  };
  // A share behaves like one drive root: server and share form a single first item, which gets a
  // closing backslash even when the current folder has none. The last item on the way is the
  // current one.
  const Case cases[] = {
      {share + "\\A", {share + "\\", "A"}, {fkOpen, fkCurrent}},
      {share + "\\A\\B", {share + "\\", "A", "B"}, {fkOpen, fkOpen, fkCurrent}},
      {share, {share + "\\"}, {fkCurrent}},
      {"C:\\A\\B", {"C:\\", "A", "B"}, {fkOpen, fkOpen, fkCurrent}},
      {"C:\\", {"C:\\"}, {fkCurrent}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> texts;
    std::vector<int> kinds;
    // FolderPathItems works on the text of the path alone and gives the way down without
    // subfolders, so no fkClosed is expected.
    for (const TFolderItem& item : FolderPathItems(c.Current)) {
      texts.push_back(item.Text);
      kinds.push_back(item.Kind);
    }
    EXPECT_EQ(texts, c.Texts) << c.Current;
    EXPECT_EQ(kinds, c.Kinds) << c.Current;
  }
  // The same steps of 4 as on a drive: the share 4, A 8, and a subfolder of A 12.
  EXPECT_EQ(FolderIndent(0, fkOpen, share + "\\A"), 4);
  EXPECT_EQ(FolderIndent(1, fkCurrent, share + "\\A"), 8);
  EXPECT_EQ(FolderIndent(2, fkClosed, share + "\\A"), 12) << "subfolders of A on a share";
  // An open item's path is cut from the current folder at its index, so index 0 gives the share
  // and index 1 the share with A. A closed item's text is appended to the current folder.
  EXPECT_EQ(FolderItemPath(share + "\\A\\B", 0, fkOpen, share + "\\"), share + "\\");
  EXPECT_EQ(FolderItemPath(share + "\\A\\B", 1, fkOpen, "A"), share + "\\A");
  EXPECT_EQ(FolderItemPath(share + "\\A\\B", 3, fkClosed, "Sub"), share + "\\A\\B\\Sub");
  // The root already ends in a backslash, so none is added before Sub.
  EXPECT_EQ(FolderItemPath("C:\\", 1, fkClosed, "Sub"), "C:\\Sub");
}

}  // namespace
}  // namespace controls
