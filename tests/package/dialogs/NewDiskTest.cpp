/*
 * Drives the dialog that asks for the next disk, both as a bare form and through SelectDisk. That
 * call does not return until the dialog closes, so the tests first queue their steps with
 * Driver().Later, then call Ask and check the outcome. The path string goes in as the starting
 * folder and comes out as the folder holding the file, or unchanged when the user quits. The
 * fixture puts data-2.bin into C:\disk2, so the folder typed decides between success and a
 * warning.
 */
#include "package/dialogs/NewDisk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "DialogTestSupport.h"
#include "package/FileExtractor.h"
#include "package/dialogs/DialogImages.h"
#include "ui/VirtualKeys.h"
#include "ui/WindowApi.h"
#include "ui/headless/HeadlessRender.h"
#include "win/Constants.h"

namespace {

using package::TMessageId;
using package::TNewDiskForm;

class NewDiskTest : public cvtest::DialogTest {
 protected:
  NewDiskTest() {
    // Both entries carry the same English messages and differ in name and dialog font, so
    // switching to index 1 changes the layout but not the texts.
    UseLanguages({cvtest::LanguageFromSource("English", "English"),
                  cvtest::LanguageFromSource("English", "English, large", "Tahoma", 12)});
    std::filesystem::create_directories(Prefix.HostPath("drive_c/disk2"));
    std::ofstream(Prefix.HostPath("drive_c/disk2/data-2.bin")) << "slice";
  }

  TNewDiskForm& Shown() { return ShownForm<TNewDiskForm>(); }
  const std::vector<ui::ShownMessageBox>& Boxes() { return Widgets().MessageBoxes(); }

  // Asks for data-2.bin on disk 2, starting at C:\pkg (where it is not).
  bool Ask(std::string& path) {
    path = "C:\\pkg";
    return package::SelectDisk(2, "data-2.bin", path);
  }
};

TEST_F(NewDiskTest, TheDialogSpeaksTheActiveLanguage) {
  TNewDiskForm& form = ui::TComponent::Create<TNewDiskForm>(ui::Application());
  EXPECT_EQ(form.Caption(), package::MessageTable[TMessageId::InsertDiskCaption]);
  EXPECT_EQ(form.PathLabel.Caption(), package::MessageTable[TMessageId::InsertDiskPathLabel]);
  EXPECT_EQ(form.BrowseButton.Caption(), package::MessageTable[TMessageId::ButtonBrowse]);
  EXPECT_EQ(form.OKButton.Caption(), package::MessageTable[TMessageId::ButtonOK]);
  EXPECT_EQ(form.CancelButton.Caption(), package::MessageTable[TMessageId::ButtonCancel]);
  EXPECT_EQ(form.PathLabel.FocusControl(), &form.PathEdit);
  EXPECT_EQ(form.Font().Name(), package::ActiveLanguageRecord.DialogFontName);
  EXPECT_EQ(form.ClientRect(), ui::Rect(0, 0, 377, 169));
  EXPECT_EQ(form.OKButton.BoundsRect(), ui::Rect(216, 137, 289, 160));
}

TEST_F(NewDiskTest, ALanguageWithTallerTextGetsAScaledDialog) {
  package::ActivateLanguage(1);  // 12 points: "0" is 19 pixels high, drawn for 13
  // The form takes its font and size from the language active when it is created, so the switch
  // has to come first. All edges are multiplied by 19 / 13: the width 377 becomes 551, and the
  // button's left edge 216 becomes 315.7, rounded to 316.
  TNewDiskForm& form = ui::TComponent::Create<TNewDiskForm>(ui::Application());
  EXPECT_EQ(form.ClientRect(), ui::Rect(0, 0, 551, 247));
  EXPECT_EQ(form.OKButton.BoundsRect(), ui::Rect(316, 200, 422, 234));
  EXPECT_EQ(form.Font().Height(), -16);
}

TEST_F(NewDiskTest, TheDialogPathIsTrimmedWithoutTrailingBackslashAndFull) {
  TNewDiskForm& form = ui::TComponent::Create<TNewDiskForm>(ui::Application());
  struct Case {
    const char* Typed;
    const char* Path;
  };
  // A root keeps its backslash, because C: alone would mean the current folder of that drive.
  // Blank input stays empty and is not expanded to the current folder.
  for (Case c : {Case{"  C:\\disk2\\  ", "C:\\disk2"}, Case{"C:\\", "C:\\"}, Case{"C:\\pkg\\..\\disk2", "C:\\disk2"},
                 Case{"   ", ""}}) {
    form.PathEdit.SetText(c.Typed);
    EXPECT_EQ(form.DialogPath(), c.Path) << c.Typed;
  }
}

TEST_F(NewDiskTest, OKWithTheFileInTheTypedFolderGivesThatFolder) {
  Driver().Later([&] {
    TNewDiskForm& form = Shown();
    EXPECT_EQ(form.SelectDiskLabel.Caption(), package::FmtMsg1(TMessageId::InsertDiskText, "2"));
    EXPECT_EQ(form.PathEdit.Text(), "C:\\pkg");
    // The edit already shows the starting folder, so it is emptied before the keys are sent. The
    // blanks and the backslash typed next must be gone from the path returned.
    form.PathEdit.Clear();
    Driver().TypeInto(form.PathEdit, " C:\\disk2\\ ");
    Driver().Click(form.OKButton);
  });
  std::string path;
  EXPECT_TRUE(Ask(path));
  EXPECT_EQ(path, "C:\\disk2");
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(NewDiskTest, OKWithoutTheFileWarnsAndKeepsTheDialog) {
  struct Case {
    const char* Typed;
    const char* Shown;  // the folder the warning names
  };
  for (Case c : {Case{"C:\\pkg", "C:\\pkg"}, Case{"", ""}}) {
    SCOPED_TRACE(c.Typed);
    // The list of shown boxes grows over the whole test, so each case counts from where it began.
    std::size_t boxesBefore = Boxes().size();
    bool stayed = false;
    Driver().Later([&] {
      Shown().PathEdit.SetText(c.Typed);
      // The warning opens inside the click on OK, so its answer has to be waiting before the
      // click.
      Driver().AnswerNextMessageBox(win::IDOK);
      Driver().Click(Shown().OKButton);
    });
    // A second step is needed to look at the dialog after the warning. If the first OK had closed
    // it, Shown would throw, as the form would no longer be the active one.
    Driver().Later([&] {
      stayed = Shown().Visible();
      Shown().PathEdit.SetText("C:\\disk2");
      Driver().Click(Shown().OKButton);
    });
    std::string path;
    EXPECT_TRUE(Ask(path));
    EXPECT_TRUE(stayed);
    EXPECT_EQ(path, "C:\\disk2");
    ASSERT_EQ(Boxes().size(), boxesBefore + 1);
    const ui::ShownMessageBox& warning = Boxes().back();
    EXPECT_EQ(warning.Text, package::FmtMsg(TMessageId::FileNotInDir, {"data-2.bin", c.Shown}));
    EXPECT_EQ(warning.Caption, package::MessageTable[TMessageId::ErrorCaption]);
    EXPECT_EQ(warning.Flags, win::MB_OK | win::MB_ICONEXCLAMATION);
  }
}

TEST_F(NewDiskTest, CancellingAsksWhetherToQuitAndNoKeepsTheDialog) {
  struct Case {
    const char* Name;
    std::function<void(ui::HeadlessDriver&, TNewDiskForm&)> Cancel;
  };
  // The three ways out must lead to the same question, so each is run through the same two steps:
  // No first, which keeps the dialog, then Yes, which ends it.
  const Case cases[] = {
      {"Cancel button", [](ui::HeadlessDriver& d, TNewDiskForm& form) { d.Click(form.CancelButton); }},
      {"Esc", [](ui::HeadlessDriver& d, TNewDiskForm&) { d.PressKey(ui::VK_ESCAPE); }},
      {"close box", [](ui::HeadlessDriver& d, TNewDiskForm& form) { d.CloseForm(form); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::size_t boxesBefore = Boxes().size();
    bool stayed = false;
    Driver().Later([&] {
      Driver().AnswerNextMessageBox(win::IDNO);
      c.Cancel(Driver(), Shown());
    });
    Driver().Later([&] {
      stayed = Shown().Visible();
      Driver().AnswerNextMessageBox(win::IDYES);
      c.Cancel(Driver(), Shown());
    });
    std::string path;
    EXPECT_FALSE(Ask(path));
    EXPECT_TRUE(stayed);
    // Quitting leaves the caller's path as it was passed in.
    EXPECT_EQ(path, "C:\\pkg");
    ASSERT_EQ(Boxes().size(), boxesBefore + 2);
    EXPECT_EQ(Boxes().back().Text, package::MessageTable[TMessageId::ExitSetupMessage]);
  }
}

TEST_F(NewDiskTest, BrowsingPutsTheChosenFolderIntoTheEdit) {
  Driver().Later([&] {
    TNewDiskForm& form = Shown();
    form.PathEdit.SetText("C:\\pkg\\");
    // An empty answer stands for a user who cancels the folder browser. The edit must then keep
    // its text exactly, trailing backslash included.
    Driver().AnswerNextFolderBrowser(std::nullopt);
    Driver().Click(form.BrowseButton);
    EXPECT_EQ(form.PathEdit.Text(), "C:\\pkg\\");
    Driver().AnswerNextFolderBrowser("C:\\disk2");
    Driver().Click(form.BrowseButton);
    EXPECT_EQ(form.PathEdit.Text(), "C:\\disk2");
    ASSERT_EQ(Widgets().FolderRequests().size(), 2u);
    const ui::BrowseForFolderRequest& request = Widgets().FolderRequests().back();
    EXPECT_EQ(request.Prompt, package::MessageTable[TMessageId::InsertDiskBrowsePrompt]);
    EXPECT_EQ(request.InitialDirectory, "C:\\pkg");
    EXPECT_EQ(request.Owner, form.Handle());
    EXPECT_TRUE(form.Active());  // the dialog is active again afterwards
    Driver().Click(form.OKButton);
  });
  std::string path;
  EXPECT_TRUE(Ask(path));
  EXPECT_EQ(path, "C:\\disk2");
}

TEST_F(NewDiskTest, WhileShownAutorunAndShutdownAreRefused) {
  package::InstallSelectDisk();
  // Both results start at the opposite of what is expected, so a message that was never sent
  // cannot pass. For QueryCancelAutoPlay 1 means that autorun is cancelled; for WM_QUERYENDSESSION
  // 0 means that the session may not end.
  ui::LRESULT autoPlay = 0;
  ui::LRESULT endSession = 1;
  Driver().Later([&] {
    ui::HWND window = Shown().Handle();
    autoPlay = ui::SendMessage(window, ui::RegisterWindowMessage("QueryCancelAutoPlay"), 0, 0);
    endSession = ui::SendMessage(window, ui::WM_QUERYENDSESSION, 0, 0);
    Shown().PathEdit.SetText("C:\\disk2");
    Driver().Click(Shown().OKButton);
  });
  std::string path;
  Ask(path);
  EXPECT_EQ(autoPlay, 1);
  EXPECT_EQ(endSession, 0);
  package::SetSelectDiskProc(nullptr);
}

TEST_F(NewDiskTest, TheDiskIsPaintedWithItsBlueInTheFormsColour) {
  ui::TBitmap image;
  image.LoadFromBytes(package::DiskImageBitmap());
  ASSERT_EQ(image.Width(), 48);
  ASSERT_EQ(image.Height(), 48);
  // The corner pixel is pure blue, the colour that must not appear on the form. The check makes
  // sure that the comparison at (8, 8) really looks at a transparent spot.
  ASSERT_EQ(image.Pixel(0, 0), ui::RGB(0, 0, 255));
  ui::TBitmap rendered;
  ui::TColor formColour = 0;
  Driver().Later([&] {
    // The form has to be rendered while it is shown; the bitmap and the colour are kept outside
    // the step for the checks after Ask.
    ui::RenderWindow(Shown(), rendered);
    formColour = ui::ColorToRGB(Shown().Color());
    Shown().PathEdit.SetText("C:\\disk2");
    Driver().Click(Shown().OKButton);
  });
  std::string path;
  Ask(path);
  // The paint box lies at (8, 8), as large as the image.
  EXPECT_EQ(rendered.Pixel(8, 8), formColour);
  // These points lie inside the drawing. Each is first shown not to be blue, then must appear
  // unchanged, moved by 8 in both directions: (24, 30) in the image is (32, 38) on the form.
  for (auto [x, y] : {std::pair{24, 30}, std::pair{28, 10}, std::pair{10, 20}}) {
    EXPECT_NE(image.Pixel(x, y), ui::RGB(0, 0, 255));
    EXPECT_EQ(rendered.Pixel(8 + x, 8 + y), image.Pixel(x, y)) << x << "," << y;
  }
}

}  // namespace
