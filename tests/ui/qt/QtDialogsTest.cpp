// The system dialogs on Qt: message boxes with the MB_ buttons, icon and
// default button answering the ID of the button pressed, Esc as Windows
// answers it, the application's messages going on while a box is open; the
// folder browser and the open-file dialog giving Windows paths.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "support/TempDirectory.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/StdCtrls.h"
#include "ui/WindowApi.h"
#include "ui/qt/QtSession.h"

namespace ui {
namespace {

// Finds a visible top-level dialog of the given type, or gives null. Hidden ones are passed over,
// so a dialog that is already closed is not taken for the open one.
template <class Dialog>
Dialog* OpenDialog() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* dialog = dynamic_cast<Dialog*>(widget); dialog && dialog->isVisible()) return dialog;
  return nullptr;
}

// Runs action on the dialog of this kind as soon as it shows.
template <class Dialog>
void WhenShown(std::function<void(Dialog&)> action) {
  // The calls that open a dialog block until it is answered, so WhenShown has to come before them.
  // The timer then fires inside the dialog's own event loop, and the action may use the test's
  // locals by reference because the blocked call keeps them alive.
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, action] {
    if (Dialog* dialog = OpenDialog<Dialog>()) {
      // Stopped before the action runs, so that the action happens once even if it lets further
      // events through. The timer is deleted later because its own signal is still being delivered
      // here.
      poll->stop();
      poll->deleteLater();
      action(*dialog);
    }
  });
  poll->start(1);
}

// Standard buttons are compared without the '&' that Qt may put into their text; other buttons
// keep it, so they are looked up as "&Continue". Gives null when no button matches.
QAbstractButton* ButtonWithText(QMessageBox& box, const QString& text) {
  for (QAbstractButton* button : box.buttons())
    if (box.standardButton(button) == QMessageBox::NoButton ? button->text() == text
                                                            : button->text().remove('&') == text)
      return button;
  return nullptr;
}

class QtDialogsTest : public ::testing::Test {
 protected:
  QtDialogsTest() : Main(Application().CreateForm<TForm>()) { Main.Show(); }
  // Declared before Main, so that the session is there when the constructor creates the form.
  cvtest::QtSession Session;
  TForm& Main;
};

TEST_F(QtDialogsTest, MessageBoxesShowTheirButtonsAndAnswerTheIdPressed) {
  struct Case {
    UINT Flags;
    QStringList Buttons;
    QString Press;  // empty: Esc
    int Expected;
  };
  // The two rows with an empty Press and different answers show the rule for Esc: a lone OK button
  // answers IDOK, and where there is a Cancel button the answer is IDCANCEL.
  const Case cases[] = {
      {MB_OK, {"OK"}, "OK", IDOK},
      {MB_OK, {"OK"}, "", IDOK},
      {MB_OKCANCEL, {"OK", "Cancel"}, "", IDCANCEL},
      {MB_YESNO, {"Yes", "No"}, "No", IDNO},
      {MB_YESNOCANCEL, {"Yes", "No", "Cancel"}, "Yes", IDYES},
      {MB_ABORTRETRYIGNORE, {"Abort", "Retry", "Ignore"}, "Ignore", IDIGNORE},
      {MB_RETRYCANCEL, {"Retry", "Cancel"}, "Retry", IDRETRY},
      {MB_CANCELTRYCONTINUE, {"Cancel", "&Try Again", "&Continue"}, "&Continue", IDCONTINUE},
  };
  for (const Case& c : cases) {
    QStringList shown;
    bool escapable = false;
    // Runs while MessageBox below is still waiting; it notes the buttons and then closes the box,
    // which lets the call return.
    WhenShown<QMessageBox>([&](QMessageBox& box) {
      for (QAbstractButton* button : box.buttons())
        shown << (box.standardButton(button) == QMessageBox::NoButton ? button->text() : button->text().remove('&'));
      escapable = box.escapeButton() != nullptr;
      if (c.Press.isEmpty())
        box.reject();
      else
        ButtonWithText(box, c.Press)->click();
    });
    EXPECT_EQ(Application().MessageBox("Text", "Caption", c.Flags), c.Expected) << c.Flags;
    // The order of the buttons in a box depends on the platform's style, so both lists are sorted
    // before they are compared.
    shown.sort();
    QStringList expected = c.Buttons;
    expected.sort();
    EXPECT_EQ(shown, expected) << c.Flags;
    if (c.Press.isEmpty()) {
      EXPECT_TRUE(escapable) << c.Flags;
    }
  }
}

TEST_F(QtDialogsTest, ABoxWithoutCancelCannotBeEscaped) {
  bool escapable = true;
  WhenShown<QMessageBox>([&](QMessageBox& box) {
    escapable = box.escapeButton() != nullptr;
    // With no escape button the box has to be closed by a real answer, or MessageBox would not
    // return.
    ButtonWithText(box, "Abort")->click();
  });
  EXPECT_EQ(Application().MessageBox("Disk full", "", MB_ABORTRETRYIGNORE), IDABORT);
  EXPECT_FALSE(escapable);
}

TEST_F(QtDialogsTest, TheBoxHasTheIconTextCaptionAndDefaultButtonOfItsFlags) {
  struct Case {
    UINT Flags;
    QMessageBox::Icon Icon;
    QString Default;
  };
  // MB_DEFBUTTON2 picks the second button, "No" of Yes and No, and MB_DEFBUTTON3 the third,
  // "Cancel"; without such a flag it is the first.
  const Case cases[] = {
      {MB_OK | MB_ICONSTOP, QMessageBox::Critical, "OK"},
      {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, QMessageBox::Question, "No"},
      {MB_OKCANCEL | MB_ICONEXCLAMATION, QMessageBox::Warning, "OK"},
      {MB_YESNOCANCEL | MB_ICONINFORMATION | MB_DEFBUTTON3, QMessageBox::Information, "Cancel"},
      {MB_RETRYCANCEL, QMessageBox::NoIcon, "Retry"},
  };
  for (const Case& c : cases) {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text;
    QString title;
    QString defaultButton;
    int answer = 0;
    WhenShown<QMessageBox>([&](QMessageBox& box) {
      icon = box.icon();
      text = box.text();
      title = box.windowTitle();
      defaultButton = box.defaultButton() ? box.defaultButton()->text().remove('&') : QString();
      // Pressing the default button makes the answer show which ID belongs to it.
      box.defaultButton()->click();
    });
    // The model's text has one byte per character, 0xE9 for the accented e; Qt has to show the
    // same letter, which is C3 A9 in UTF-8.
    answer = Application().MessageBox("Caf\xE9 ready", "Setup", c.Flags);
    EXPECT_EQ(icon, c.Icon) << c.Flags;
    EXPECT_EQ(text, QString::fromUtf8("Caf\xC3\xA9 ready")) << c.Flags;
    EXPECT_EQ(title, "Setup") << c.Flags;
    EXPECT_EQ(defaultButton, c.Default) << c.Flags;
    // The button Qt marks as default and the one the model works out from the same flags have to
    // be the same.
    EXPECT_EQ(answer, MessageBoxDefaultButton(c.Flags)) << c.Flags;
  }
}

TEST_F(QtDialogsTest, PostedMessagesRunWhileABoxIsOpen) {
  TButton& button = TComponent::Create<TButton>(Main);
  button.SetParent(&Main);
  // The box only closes by what the posted message does.
  button.OnClick = [](TObject*) {
    if (QMessageBox* box = OpenDialog<QMessageBox>()) box->buttons().front()->click();
  };
  // Only posts the click and returns. The box's event loop then has to deliver it to the button,
  // whose OnClick presses OK; if posted messages waited for the box to close, the test would hang.
  WhenShown<QMessageBox>([&](QMessageBox&) { PostMessage(button.Handle(), BM_CLICK, 0, 0); });
  EXPECT_EQ(Application().MessageBox("Wait", "", MB_OK), IDOK);
  // The main form has to accept input again once the box is closed.
  EXPECT_TRUE(Main.WindowEnabled());
}

TEST_F(QtDialogsTest, TheFolderBrowserGivesTheWindowsPathOfTheChosenFolder) {
  cvtest::TempDirectory temp;
  QString folder = QString::fromStdString(temp.Path()) + "/Chosen";
  ASSERT_TRUE(QDir().mkpath(folder));
  QString prompt;
  WhenShown<QFileDialog>([&](QFileDialog& dialog) {
    prompt = dialog.windowTitle();
    dialog.selectFile(folder);
    // Called by name because accept is protected in QFileDialog.
    QMetaObject::invokeMethod(&dialog, "accept");
  });
  // Goes in as the folder to start from and comes back as the one chosen.
  std::string directory = "Z:" + temp.Path();
  EXPECT_TRUE(BrowseForFolder(Main.Handle(), "Select a folder", directory));
  std::string expected = "Z:" + temp.Path() + "/Chosen";
  // The path comes back in Windows form: the "Z:" drive stands for the root, and each slash turns
  // into a backslash.
  for (char& c : expected)
    if (c == '/') c = '\\';
  EXPECT_EQ(directory, expected);
  EXPECT_EQ(prompt, "Select a folder");

  // Cancelling gives false and leaves the caller's string alone.
  WhenShown<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
  std::string unchanged = "C:\\Kept";
  EXPECT_FALSE(BrowseForFolder(Main.Handle(), "Select a folder", unchanged));
  EXPECT_EQ(unchanged, "C:\\Kept");
}

TEST_F(QtDialogsTest, TheOpenFileDialogUsesTheFiltersAndGivesTheWindowsPath) {
  cvtest::TempDirectory temp;
  // The request below asks for an existing file, so it is created first; the inner block closes it
  // before the dialog opens.
  QString file = QString::fromStdString(temp.Path()) + "/setup.log";
  {
    QFile create(file);
    ASSERT_TRUE(create.open(QIODevice::WriteOnly));
  }
  QStringList filters;
  WhenShown<QFileDialog>([&](QFileDialog& dialog) {
    filters = dialog.nameFilters();
    dialog.selectFile(file);
    QMetaObject::invokeMethod(&dialog, "accept");
  });
  OpenFileNameRequest request;
  request.Title = "Open";
  request.InitialDirectory = "Z:" + temp.Path();
  // Windows separates the patterns of a filter by semicolons, Qt by spaces within brackets:
  // "*.log;*.txt" has to arrive as "(*.log *.txt)".
  request.Filters = {{"Log files", "*.log;*.txt"}, {"All files", "*.*"}};
  request.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
  std::string chosen;
  ASSERT_TRUE(GetOpenFileName(request, chosen));
  EXPECT_EQ(filters, (QStringList{"Log files (*.log *.txt)", "All files (*.*)"}));
  std::string expected = "Z:" + temp.Path() + "/setup.log";
  for (char& c : expected)
    if (c == '/') c = '\\';
  EXPECT_EQ(chosen, expected);
}

}  // namespace
}  // namespace ui
