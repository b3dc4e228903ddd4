// Message boxes answered by the driver and by default, the exception box,
// the folder browser and the open-file dialog.
#include <gtest/gtest.h>

#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/StdCtrls.h"
#include "ui/headless/HeadlessSession.h"
#include "win/Abort.h"

namespace ui {
namespace {

// Each row goes through ExceptionBoxText alone, with no session or box. The last character is
// compared with the period by its code.
TEST(ExceptionBox, AddsAPeriodUnlessTheMessageEndsWithOneOrALowerCharacter) {
  struct Case {
    const char* Message;
    const char* Shown;
  };
  // '?' is 0x3F, above the period's 0x2E, so "Really?" gains a period, while '!' (0x21) and ')'
  // (0x29) lie below it and stay last. An empty message has no last character and stays empty.
  const Case cases[] = {
      {"File not found", "File not found."},
      {"Done.", "Done."},
      {"Really?", "Really?."},
      {"Stop!", "Stop!"},
      {"(code 5)", "(code 5)"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ExceptionBoxText(c.Message), c.Shown) << c.Message;
}

TEST(MessageBoxButtons, DefaultButtonCountsWithinTheSet) {
  struct Case {
    UINT Flags;
    int Default;
  };
  // MB_DEFBUTTON2 on a Yes/No box picks the second button, IDNO. MB_DEFBUTTON3 on OK/Cancel points
  // past the two buttons, and the expected answer falls back to the first, IDOK.
  const Case cases[] = {
      {MB_OK, IDOK},
      {MB_YESNO | MB_DEFBUTTON2, IDNO},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE},
      {MB_OKCANCEL | MB_DEFBUTTON3, IDOK},
      {MB_RETRYCANCEL, IDRETRY},
  };
  for (const Case& c : cases) EXPECT_EQ(MessageBoxDefaultButton(c.Flags), c.Default) << c.Flags;
}

class DialogsTest : public ::testing::Test {
 protected:
  HeadlessSession Session;
};

TEST_F(DialogsTest, MessageBoxesTakeTheQueuedAnswerElseTheDefaultButton) {
  Application().SetTitle("Setup");
  // One queued answer serves one box. It wins over the default button, which is No here; the
  // second box finds the queue empty and gets IDNO.
  Session.Driver().AnswerNextMessageBox(IDYES);
  EXPECT_EQ(Application().MessageBox("Exit Setup?", "Exit", MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION), IDYES);
  EXPECT_EQ(Application().MessageBox("Exit Setup?", "", MB_YESNO | MB_DEFBUTTON2), IDNO);
  const std::vector<ShownMessageBox>& shown = Session.Driver().MessageBoxes();
  // Stops the test here on a wrong count, because the lines below index the list.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_TRUE(shown[0].AnsweredByDriver);
  EXPECT_EQ(shown[0].Caption, "Exit");
  EXPECT_FALSE(shown[1].AnsweredByDriver);
  // The second call passed an empty caption, so the application title set above takes its place.
  EXPECT_EQ(shown[1].Caption, "Setup");
}

TEST_F(DialogsTest, AnExceptionInAHandlerShowsTheExceptionBoxAndAbortShowsNothing) {
  Application().SetTitle("My Setup");
  TForm& form = Application().CreateForm<TForm>();
  TButton& fails = TComponent::Create<TButton>(form);
  fails.SetParent(&form);
  fails.OnClick = [](TObject*) { throw std::runtime_error("Disk full"); };
  TButton& aborts = TComponent::Create<TButton>(form);
  aborts.SetParent(&form);
  aborts.OnClick = [](TObject*) { Abort(); };
  // The engine's abort, raised below the framework (a cancelled disk question).
  TButton& engineAborts = TComponent::Create<TButton>(form);
  engineAborts.SetParent(&form);
  engineAborts.OnClick = [](TObject*) { throw win::EAbort(); };
  form.Show();
  // The aborting buttons are clicked before the failing one, so that the list of boxes must still
  // be empty when it is checked.
  Session.Driver().Click(aborts);
  Session.Driver().Click(engineAborts);
  // Hands the abort straight to the handler as well, without a click around it.
  Application().HandleException(std::make_exception_ptr(win::EAbort()));
  EXPECT_TRUE(Session.Driver().MessageBoxes().empty());
  Session.Driver().Click(fails);
  ASSERT_EQ(Session.Driver().MessageBoxes().size(), 1u);
  const ShownMessageBox& box = Session.Driver().MessageBoxes()[0];
  // The thrown text ends in 'l', above the period, so the box shows it with a period added, as in
  // the ExceptionBox table.
  EXPECT_EQ(box.Text, "Disk full.");
  EXPECT_EQ(box.Caption, "My Setup");
  EXPECT_EQ(box.Flags, MB_OK | MB_ICONSTOP);
}

TEST_F(DialogsTest, FolderBrowserAndOpenFileReturnTheDriversWindowsPaths) {
  // The string works both ways: it holds the start folder going in and the chosen one coming out.
  std::string folder = "C:\\Program Files";
  Session.Driver().AnswerNextFolderBrowser("D:\\Games\\App");
  EXPECT_TRUE(BrowseForFolder(0, "Select a folder", folder));
  EXPECT_EQ(folder, "D:\\Games\\App");
  // An empty optional plays the user cancelling: the call returns false and must leave the earlier
  // choice in the string.
  Session.Driver().AnswerNextFolderBrowser(std::nullopt);
  EXPECT_FALSE(BrowseForFolder(0, "Select a folder", folder));
  EXPECT_EQ(folder, "D:\\Games\\App");
  EXPECT_EQ(Session.Widgets().FolderRequests().at(0).InitialDirectory, "C:\\Program Files");

  OpenFileNameRequest request;
  request.Title = "Browse";
  request.Filters = {{"Text files", "*.txt"}};
  std::string file;
  // With no answer queued the dialog counts as cancelled.
  EXPECT_FALSE(GetOpenFileName(request, file));
  Session.Driver().AnswerNextOpenFileName("C:\\readme.txt");
  EXPECT_TRUE(GetOpenFileName(request, file));
  EXPECT_EQ(file, "C:\\readme.txt");
}

}  // namespace
}  // namespace ui
