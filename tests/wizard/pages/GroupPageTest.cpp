/*
 * Drives wizard::TGroupPage through real edit, list and check box controls on a headless form,
 * while the Start menu folders come from a map instead of the system. The fixture points the
 * folder lookup at that map, creates the matching directories in the temporary prefix and forwards
 * the controls' events to the page, so typing, clicking or setting the check runs the page's own
 * handlers. It does not fill the list, so tests that depend on listed groups call FillGroupList
 * first.
 */
#include "wizard/pages/GroupPage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "PagesTestSupport.h"
#include "startup/RunState.h"

namespace {

using pagestest::Msg;
using pagestest::TExpectedBox;
using package::TMessageId;

// Kept at file scope because the lookup hook is a plain function pointer and cannot carry the
// fixture. The constructor refills it for each test.
std::map<int, std::string> ShellFolders;

// The create flag is masked off, so a folder is found whether or not the caller asks for it to be
// created. A folder missing from the map fails and leaves path untouched.
win::HRESULT FakeSHGetFolderPath(win::HANDLE, int folder, win::HANDLE, win::DWORD, char* path) {
  auto it = ShellFolders.find(folder & ~win::CSIDL_FLAG_CREATE);
  if (it == ShellFolders.end()) return win::E_FAIL;
  std::strcpy(path, it->second.c_str());
  return win::S_OK;
}

class GroupPageTest : public pagestest::PagesTest {
 protected:
  GroupPageTest() {
    ShellFolders = {{win::CSIDL_PROGRAMS, "C:\\user\\Programs"},
                    {win::CSIDL_STARTUP, "C:\\user\\Programs\\Startup"},
                    {win::CSIDL_COMMON_PROGRAMS, "C:\\all\\Programs\\"},
                    {win::CSIDL_COMMON_STARTUP, "C:\\all\\Programs\\Autostart"}};
    startup::SHGetFolderPathFunc = &FakeSHGetFolderPath;
    startup::IsAdmin = true;
    // Accessories and shared also exist for all users, but with different case, so the tests can
    // tell whether duplicates are matched without regard to case and whose spelling survives.
    for (const char* folder : {"Accessories", "Games", "Startup", "Zeta", "shared"})
      std::filesystem::create_directories(HostPathOf(std::string("C:\\user\\Programs\\") + folder));
    for (const char* folder : {"accessories", "Beta", "Autostart", "Shared", "Startup"})
      std::filesystem::create_directories(HostPathOf(std::string("C:\\all\\Programs\\") + folder));
    // A plain file among the folders, which must not turn up as a group.
    std::ofstream(HostPathOf("C:\\user\\Programs\\Readme.txt")) << "not a folder";
    package::SetupHeader.DefaultGroup = "Page Test {{Default}";

    // The page is given only references to the controls, so without these handlers a change in a
    // control would never reach it.
    GroupEdit.OnChange = [this](ui::TObject*) { Page.GroupEditChange(); };
    GroupList.OnClick = [this](ui::TObject*) { Page.GroupListClick(); };
    NoIconsCheck.OnClick = [this](ui::TObject*) { Page.NoIconsCheckClick(); };
  }
  ~GroupPageTest() override { ShellFolders.clear(); }

  std::vector<std::string> ListedGroups() {
    std::vector<std::string> names;
    for (int i = 0; i < GroupList.Items().Count(); ++i) names.push_back(GroupList.Items().Strings(i));
    return names;
  }

  // Members are initialised in declaration order, so the three controls must stay above Page,
  // which binds to them.
  ui::TEdit& GroupEdit = Add<ui::TEdit>(8, 8, 300, 21);
  ui::TListBox& GroupList = Add<ui::TListBox>(8, 40, 300, 100);
  ui::TCheckBox& NoIconsCheck = Add<ui::TCheckBox>(8, 150, 300, 17);
  wizard::TGroupPage Page{GroupEdit, GroupList, NoIconsCheck};
};

// Ten folders go in and six come out: Autostart and the user's Startup are dropped as startup
// folders, Accessories and shared as duplicates.
TEST_F(GroupPageTest, ListsTheProgramFoldersOfAllUsersAndTheUserSortedWithoutDuplicatesOrStartup) {
  Page.FillGroupList();
  // All users' come first, so their spelling of a name both have wins; each
  // Startup folder is left out only where it is that Programs folder's own.
  EXPECT_EQ(ListedGroups(), std::vector<std::string>({"accessories", "Beta", "Games", "Shared", "Startup", "Zeta"}));
}

// With the all-users folders ignored, the user's own spellings Accessories and shared appear. The
// order ignores case, since by character code "Zeta" would come before "shared".
TEST_F(GroupPageTest, OutsideTheNTFamilyOnlyTheUsersFoldersAreListed) {
  startup::IsNT = false;
  Page.FillGroupList();
  EXPECT_EQ(ListedGroups(), std::vector<std::string>({"Accessories", "Games", "shared", "Zeta"}));
}

TEST_F(GroupPageTest, FoldersThatCannotBeFoundLeaveTheListEmpty) {
  // The old entry shows that the list is emptied even when there is no lookup function to fill it
  // again.
  GroupList.Items().Add("stale");
  startup::SHGetFolderPathFunc = nullptr;
  Page.FillGroupList();
  EXPECT_TRUE(ListedGroups().empty());
}

// The switch wins over the previous group, and that over the default, but a skipped group page
// makes the switch count for nothing. A previous group of "(Default)" is treated as none. The
// doubled brace in the default is an escape, so "{{Default}" becomes "{Default}".
TEST_F(GroupPageTest, TheInitialGroupComesFromTheSwitchThePreviousInstallationOrTheDefault) {
  struct Case {
    std::string CmdGroup;
    bool SkipGroupPage;
    std::string PrevGroup;
    std::string Edit;
  };
  const Case cases[] = {
      {"", false, "", "Page Test {Default}"},
      {"", false, "Old Group", "Old Group"},
      {"", false, "(Default)", "Page Test {Default}"},
      {"From Switch", false, "Old Group", "From Switch"},
      {"From Switch", true, "Old Group", "Old Group"},
      {"From Switch", true, "", "Page Test {Default}"},
  };
  for (const Case& c : cases) {
    startup::CmdGroup = c.CmdGroup;
    SetOption(package::shSkipGroupPage, c.SkipGroupPage);
    Page.Initialize(c.PrevGroup, 300);
    EXPECT_EQ(GroupEdit.Text(), c.Edit) << c.CmdGroup << "/" << c.PrevGroup;
  }
}

// Unless the package offers it, the box stays hidden and the switch has no effect. The list then
// takes over the room below: with its top at 40 and a page height of 300 it becomes 260 high.
TEST_F(GroupPageTest, TheNoIconsBoxIsOfferedOnlyWhenThePackageAllowsNoGroup) {
  startup::CmdNoIcons = true;
  Page.Initialize("", 300);
  EXPECT_FALSE(NoIconsCheck.Visible());
  EXPECT_EQ(GroupList.Top(), 40);
  EXPECT_EQ(GroupList.Height(), 260);  // down to the page bottom
  EXPECT_TRUE(GroupEdit.Enabled());
  EXPECT_EQ(NoIconsCheck.Caption(), Msg(TMessageId::NoIconsCheck));

  SetOption(package::shOfferNoGroup);
  startup::HasIconsWithTasks = true;
  // The first Initialize stretched the list to 260, so the original height is put back to show
  // that a visible box leaves it alone.
  GroupList.SetHeight(100);
  Page.Initialize("", 300);
  EXPECT_TRUE(NoIconsCheck.Visible());
  EXPECT_TRUE(NoIconsCheck.Checked());
  EXPECT_EQ(GroupList.Height(), 100);
  EXPECT_FALSE(GroupEdit.Enabled());
  EXPECT_FALSE(GroupList.Enabled());
  EXPECT_EQ(NoIconsCheck.Caption(), Msg(TMessageId::NoIconsCheckWithTasks));

  // Initialising again without the switch must also undo the earlier check and the disabled edit.
  startup::CmdNoIcons = false;
  Page.Initialize("", 300);
  EXPECT_FALSE(NoIconsCheck.Checked());
  EXPECT_TRUE(GroupEdit.Enabled());
}

TEST_F(GroupPageTest, TheEditAndTheListFollowEachOther) {
  Page.FillGroupList();
  Form.Show();
  struct Case {
    std::string Typed;
    int Selected;
  };
  // The indexes refer to the six sorted names, so "games" finds Games at 2 despite its case. Only
  // a whole name matches: the beginning "Gam" and "Beta" with a trailing backslash select nothing.
  for (Case c : {Case{"games", 2}, Case{"Zeta", 5}, Case{"Gam", -1}, Case{"Beta\\", -1}}) {
    GroupEdit.Clear();
    Session.Driver().TypeInto(GroupEdit, c.Typed);
    EXPECT_EQ(GroupList.ItemIndex(), c.Selected) << c.Typed;
  }

  // Copying the clicked name into the edit must not lose the selection.
  Session.Driver().ClickListItem(GroupList, 1);
  EXPECT_EQ(GroupEdit.Text(), "Beta");
  EXPECT_EQ(GroupList.ItemIndex(), 1);
}

TEST_F(GroupPageTest, TheNoIconsBoxDisablesTheEditAndTheList) {
  Page.FillGroupList();
  // An entry is selected first, so that the -1 expected below proves the box clears the selection.
  GroupList.SetItemIndex(2);
  NoIconsCheck.SetChecked(true);
  EXPECT_FALSE(GroupEdit.Enabled());
  EXPECT_FALSE(GroupList.Enabled());
  EXPECT_EQ(GroupEdit.Color(), ui::clBtnFace);
  EXPECT_EQ(GroupList.Color(), ui::clBtnFace);
  EXPECT_EQ(GroupList.ItemIndex(), -1);

  NoIconsCheck.SetChecked(false);
  EXPECT_TRUE(GroupEdit.Enabled());
  EXPECT_TRUE(GroupList.Enabled());
  EXPECT_EQ(GroupEdit.Color(), ui::clWindow);
  EXPECT_EQ(GroupList.Color(), ui::clWindow);
}

// Outer blanks and backslashes are removed and inner runs of backslashes become one before the
// name is judged, so "\" counts as empty. The cleaned text goes back into the edit even on
// refusal: " A/B\" is left as "A/B". A single inner backslash is allowed, as it separates a
// subfolder.
TEST_F(GroupPageTest, TheCheckNormalisesTheNameAndRefusesEmptyOrInvalidOnes) {
  const std::string invalidChars = package::FmtMsg1(TMessageId::GroupNameInvalidChars, "/ : * ? \" < > |");
  struct Case {
    std::string Typed;
    std::string EditAfter;
    std::string Warning;  // empty: accepted
  };
  const Case cases[] = {
      {"  My Group  ", "My Group", ""},
      {"\\My Group\\", "My Group", ""},
      {"My\\\\Group\\\\\\Sub", "My\\Group\\Sub", ""},
      {"My Group\\\\", "My Group", ""},
      {"", "", Msg(TMessageId::GroupNameEmpty)},
      {"   ", "", Msg(TMessageId::GroupNameEmpty)},
      {"\\", "", Msg(TMessageId::GroupNameEmpty)},
      {"A:B", "A:B", invalidChars},
      {"What?", "What?", invalidChars},
      {" A/B\\", "A/B", invalidChars},
      {"<A>", "<A>", invalidChars},
  };
  for (const Case& c : cases) {
    // The record of boxes grows over the whole test, so each case has to start with an empty one.
    Boxes.Shown.clear();
    GroupEdit.SetText(c.Typed);
    EXPECT_EQ(Page.CheckGroupPage(), c.Warning.empty()) << c.Typed;
    EXPECT_EQ(GroupEdit.Text(), c.EditAfter) << c.Typed;
    if (c.Warning.empty())
      EXPECT_TRUE(Shown().empty()) << c.Typed;
    else
      EXPECT_EQ(Shown(), std::vector<TExpectedBox>({{c.Warning, pagestest::WarningBox}})) << c.Typed;
  }
}

// With no group wanted, the name is neither checked nor tidied, so its outer blanks stay as well.
TEST_F(GroupPageTest, WithNoIconsCheckedAnyNameIsAccepted) {
  NoIconsCheck.SetChecked(true);
  GroupEdit.SetText(" bad:name ");
  EXPECT_TRUE(Page.CheckGroupPage());
  EXPECT_EQ(GroupEdit.Text(), " bad:name ");
  EXPECT_TRUE(Boxes.Shown.empty());
}

}  // namespace
