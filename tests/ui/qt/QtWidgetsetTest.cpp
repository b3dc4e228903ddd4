// The Qt widgetset mirrors the model: a small setup form shows the same
// geometry in Qt as in the model, changes of the model reach the widgets,
// and input on the widgets reaches the model through the same calls the
// headless driver makes (OnClick, ModalResult, check states, typing, focus).
#include "ui/qt/QtWidgetset.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QToolTip>
#include <QWindow>
#include <gtest/gtest.h>

#include "ui/Application.h"
#include "ui/ExtCtrls.h"
#include "ui/StdCtrls.h"
#include "ui/qt/QtColor.h"
#include "ui/qt/QtControlPeer.h"
#include "ui/qt/QtSession.h"
#include "ui/qt/Screenshot.h"

namespace ui {
namespace {

// The setup form of these tests: what a wizard page holds.
struct SetupForm {
  // The struct holds references and frees nothing itself. Owner and parent are separate here: Form
  // owns every control, while SetParent decides whose surface a control lies on.
  explicit SetupForm(TComponent& owner)
      : Form(TComponent::Create<TForm>(owner)),
        Label(TComponent::Create<TLabel>(Form)),
        Edit(TComponent::Create<TEdit>(Form)),
        Check(TComponent::Create<TCheckBox>(Form)),
        Panel(TComponent::Create<TPanel>(Form)),
        First(TComponent::Create<TRadioButton>(Form)),
        Second(TComponent::Create<TRadioButton>(Form)),
        Combo(TComponent::Create<TComboBox>(Form)),
        Ok(TComponent::Create<TButton>(Form)),
        Cancel(TComponent::Create<TButton>(Form)) {
    Form.SetCaption("Setup");
    Form.SetBorderStyle(bsDialog);
    Form.SetClientWidth(400);
    Form.SetClientHeight(260);
    Form.SetLeft(30);
    Form.SetTop(40);
    Label.SetParent(&Form);
    Label.SetBounds(8, 8, 200, 13);
    Label.SetCaption("&Destination folder:");
    Edit.SetParent(&Form);
    Edit.SetBounds(8, 24, 300, 21);
    Edit.SetText("C:\\Program Files\\App");
    Check.SetParent(&Form);
    Check.SetBounds(8, 52, 200, 17);
    Check.SetCaption("Create a &desktop icon");
    Panel.SetParent(&Form);
    Panel.SetBounds(8, 76, 240, 80);
    // Both radio buttons lie on the panel, so their bounds count from its corner: (8, 8) here is
    // (16, 84) on the form.
    First.SetParent(&Panel);
    First.SetBounds(8, 8, 150, 17);
    First.SetCaption("&Full installation");
    // First starts as the checked one, so that checking Second later has something to clear.
    First.SetChecked(true);
    Second.SetParent(&Panel);
    Second.SetBounds(8, 32, 150, 17);
    Second.SetCaption("&Compact installation");
    Combo.SetParent(&Form);
    Combo.SetBounds(8, 164, 200, 21);
    Combo.SetStyle(csDropDownList);
    // The items go in before SetItemIndex(0) can select one. Deutsch gets index 1, the one the
    // combo box tests pick.
    Combo.Items().Add("English");
    Combo.Items().Add("Deutsch");
    Combo.SetItemIndex(0);
    Ok.SetParent(&Form);
    Ok.SetBounds(236, 228, 75, 23);
    Ok.SetCaption("OK");
    Ok.SetDefault(true);
    Ok.SetModalResult(mrOk);
    Cancel.SetParent(&Form);
    Cancel.SetBounds(316, 228, 75, 23);
    Cancel.SetCaption("Cancel");
    Cancel.SetCancel(true);
    Cancel.SetModalResult(mrCancel);
  }
  // Form is left out because its position is on the screen and not in a parent, and Label because
  // it has no window of its own.
  std::vector<TWinControl*> Windows() { return {&Edit, &Check, &Panel, &First, &Second, &Combo, &Ok, &Cancel}; }

  // Members are initialised in the order they are declared, so Form must stay first: every control
  // below is created with it as owner.
  TForm& Form;
  TLabel& Label;
  TEdit& Edit;
  TCheckBox& Check;
  TPanel& Panel;
  TRadioButton& First;
  TRadioButton& Second;
  TComboBox& Combo;
  TButton& Ok;
  TButton& Cancel;
};

// Gives each test its own Qt session with the setup form already shown. Session must stay declared
// before Setup: the Qt widgetset is then installed and the application object reset before
// Application() is asked to own the form, and the session is undone last.
class QtWidgetsetTest : public ::testing::Test {
 protected:
  QtWidgetsetTest() : Setup(Application()) { Setup.Form.Show(); }

  // Throws when there is no widget, so the test fails with a message instead of dereferencing
  // null.
  static QWidget& WidgetOf(TWinControl& control) {
    QWidget* widget = QtWidgetOf(control);
    if (!widget) throw std::logic_error("no Qt widget for " + control.Name());
    return *widget;
  }
  template <class T>
  static T& WidgetOf(TWinControl& control) {
    // A dynamic_cast to a reference throws std::bad_cast on the wrong type, so each use also
    // checks which Qt class stands for the control.
    return dynamic_cast<T&>(WidgetOf(control));
  }

  cvtest::QtSession Session;
  SetupForm Setup;
};

// Geometry is relative to the parent on both sides, so equal numbers mean the same place only if
// the parent widgets match too. That is why the parent link is checked along with the rectangle.
TEST_F(QtWidgetsetTest, EveryWindowHasTheModelsGeometry) {
  QWidget& form = WidgetOf(Setup.Form);
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(form.isWindow());
  // For a Qt window, size() leaves the frame out while pos() takes it in, so they pair with the
  // client size and with Left and Top.
  EXPECT_EQ(form.size(), QSize(400, 260));
  EXPECT_EQ(form.pos(), QPoint(30, 40));
  for (TWinControl* control : Setup.Windows()) {
    QWidget& widget = WidgetOf(*control);
    EXPECT_EQ(widget.geometry(), QRect(control->Left(), control->Top(), control->Width(), control->Height()))
        << control->ClassName();
    EXPECT_EQ(widget.parentWidget(), &WidgetOf(*control->Parent())) << control->ClassName();
    EXPECT_TRUE(widget.isVisible()) << control->ClassName();
  }
}

// Each widget is read straight after the setter, with no event processing in between, so the model
// has to pass its changes on at once.
TEST_F(QtWidgetsetTest, ChangesOfTheModelReachTheWidgets) {
  Setup.Edit.SetBounds(10, 30, 250, 24);
  EXPECT_EQ(WidgetOf(Setup.Edit).geometry(), QRect(10, 30, 250, 24));
  Setup.Form.SetClientWidth(420);
  EXPECT_EQ(WidgetOf(Setup.Form).width(), 420);
  Setup.Form.SetLeft(50);
  EXPECT_EQ(WidgetOf(Setup.Form).pos().x(), 50);

  Setup.Edit.SetText("D:\\Other");
  EXPECT_EQ(WidgetOf<QLineEdit>(Setup.Edit).text(), "D:\\Other");
  Setup.Edit.SetPasswordChar('*');
  // "D:\Other" has eight characters, hence eight stars. QLineEdit::text() returns the real text
  // even in a password echo mode, so this shows that the widget is given the mask itself.
  EXPECT_EQ(WidgetOf<QLineEdit>(Setup.Edit).text(), "********");
  Setup.Edit.SetReadOnly(true);
  EXPECT_TRUE(WidgetOf<QLineEdit>(Setup.Edit).isReadOnly());

  Setup.Check.SetChecked(true);
  EXPECT_TRUE(WidgetOf<QCheckBox>(Setup.Check).isChecked());
  Setup.Second.SetChecked(true);
  EXPECT_TRUE(WidgetOf<QRadioButton>(Setup.Second).isChecked());
  EXPECT_FALSE(WidgetOf<QRadioButton>(Setup.First).isChecked());
  Setup.Combo.SetItemIndex(1);
  EXPECT_EQ(WidgetOf<QComboBox>(Setup.Combo).currentText(), "Deutsch");

  Setup.Ok.SetCaption("&Next");
  EXPECT_EQ(WidgetOf<QPushButton>(Setup.Ok).text(), "&Next");
  Setup.Form.SetCaption("Setup - App");
  EXPECT_EQ(WidgetOf(Setup.Form).windowTitle(), "Setup - App");

  Setup.Check.SetEnabled(false);
  EXPECT_FALSE(WidgetOf(Setup.Check).isEnabled());
  Setup.Panel.SetVisible(false);
  EXPECT_FALSE(WidgetOf(Setup.Panel).isVisible());
  // First was not hidden itself. Qt reports a child as not visible as soon as one of its ancestors
  // is hidden.
  EXPECT_FALSE(WidgetOf(Setup.First).isVisible());
}

TEST_F(QtWidgetsetTest, CheckBoxesAndRadioButtonsShowTheColourOfTheirParent) {
  Setup.Panel.SetColor(clWindow);
  Setup.Form.SetColor(clWindow);
  const QColor white = QColorOf(clWindow);
  // First lies on the panel and Check on the form, so both of the parents coloured above are
  // covered.
  for (TWinControl* control : std::vector<TWinControl*>{&Setup.First, &Setup.Check}) {
    const QImage picture = WidgetOf(*control).grab().toImage();
    // The far right end of the control: no box, no text, only the background.
    EXPECT_EQ(picture.pixelColor(picture.width() - 2, picture.height() / 2), white) << control->Caption();
  }
}

// Qt picks a palette group by the state of the widget. The font's colour can therefore stay in the
// Active group while the Disabled group holds gray, and both are checked on the same palette.
TEST_F(QtWidgetsetTest, DisabledControlsShowGrayTextWhateverTheirFont) {
  Setup.Ok.Font().SetColor(clBlack);
  Setup.Check.Font().SetColor(clNavy);
  for (TWinControl* control : std::vector<TWinControl*>{&Setup.Ok, &Setup.Check}) {
    control->SetEnabled(false);
    const QPalette palette = WidgetOf(*control).palette();
    EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::ButtonText), QColorOf(clGrayText)) << control->Caption();
    EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::WindowText), QColorOf(clGrayText)) << control->Caption();
    EXPECT_EQ(palette.color(QPalette::Active, QPalette::ButtonText), QColorOf(control->Font().Color()));
  }
}

TEST_F(QtWidgetsetTest, TheBorderStyleMakesTheWindowFlags) {
  // The reference is taken once and used after every style change, so new window flags have to go
  // to the same QWidget and not to a new one.
  QWidget& form = WidgetOf(Setup.Form);
  // A dialog: no minimize or maximize box, its size fixed.
  EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowCloseButtonHint));
  // Equal minimum and maximum sizes are what fixes the size of a Qt window.
  EXPECT_EQ(form.minimumSize(), form.maximumSize());
  Setup.Form.SetBorderStyle(bsSizeable);
  EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_NE(form.minimumSize(), form.maximumSize());
  EXPECT_EQ(form.size(), QSize(400, 260));  // the client area keeps its size
  // Qt hides a window when its flags are set, so it has to be shown again after the style change.
  EXPECT_TRUE(form.isVisible());
  Setup.Form.SetBorderIcons({});
  EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowCloseButtonHint));
  Setup.Form.SetBorderStyle(bsNone);
  EXPECT_TRUE(form.windowFlags().testFlag(Qt::FramelessWindowHint));
}

// Here the change starts in Qt and travels to the model. The form is made sizeable first, because
// the dialog style pins its minimum and maximum to the same size.
TEST_F(QtWidgetsetTest, MovingAndSizingTheWindowReachTheModel) {
  Setup.Form.SetBorderStyle(bsSizeable);
  int resizes = 0;
  Setup.Form.OnResize = [&](TObject*) { ++resizes; };
  // A widget has a window handle only once its native window exists, which the Show in the fixture
  // has seen to.
  QWindow& window = *WidgetOf(Setup.Form).windowHandle();
  // As the window system reports them: through the platform window.
  window.resize(500, 300);
  window.setFramePosition(QPoint(100, 120));
  // What the platform window reports may still be waiting in the queue, so it is delivered before
  // the model is read.
  QCoreApplication::processEvents();
  EXPECT_EQ(Setup.Form.ClientWidth(), 500);
  EXPECT_EQ(Setup.Form.ClientHeight(), 300);
  EXPECT_EQ(Setup.Form.Left(), 100);
  EXPECT_EQ(Setup.Form.Top(), 120);
  // One resize and one move give one OnResize: the move does not count, and the model taking over
  // the new size does not set off another.
  EXPECT_EQ(resizes, 1);
}

TEST_F(QtWidgetsetTest, MinimizingGoesBothWays) {
  QWidget& form = WidgetOf(Setup.Form);
  Setup.Form.SetWindowState(wsMinimized);
  EXPECT_TRUE(form.isMinimized());
  Setup.Form.SetWindowState(wsNormal);
  EXPECT_FALSE(form.isMinimized());
  // The user minimizes the window: the system command reaches the form.
  form.windowHandle()->setWindowState(Qt::WindowMinimized);
  QCoreApplication::processEvents();
  EXPECT_EQ(Setup.Form.WindowState(), wsMinimized);
  // Back to normal, so that minimizing the application below starts from a form that is not
  // minimized itself.
  Setup.Form.SetWindowState(wsNormal);
  // The application minimized: every shown form is, and comes back with it.
  Application().Minimize();
  EXPECT_TRUE(form.isMinimized());
  // The widget is minimized but the form's own state stays wsNormal, which keeps the application's
  // minimizing apart from the form's.
  EXPECT_EQ(Setup.Form.WindowState(), wsNormal);
  Application().Restore();
  EXPECT_FALSE(form.isMinimized());
}

TEST_F(QtWidgetsetTest, AClickOnTheQtButtonRunsOnClickAndSetsTheModalResult) {
  int clicks = 0;
  Setup.Ok.OnClick = [&](TObject*) { ++clicks; };
  cvtest::ClickWidget(WidgetOf(Setup.Ok));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Setup.Form.ModalResult(), mrOk);
  // The button took the focus, as the model's buttons do on a click.
  EXPECT_TRUE(Setup.Ok.Focused());
  // hasFocus() needs an active window, and the platform may not have activated the form. The focus
  // in Qt is therefore only demanded when the form is active.
  EXPECT_TRUE(WidgetOf(Setup.Ok).hasFocus() || !WidgetOf(Setup.Form).isActiveWindow());

  // A press that leaves the button before the release is no click.
  QWidget& cancel = WidgetOf(Setup.Cancel);
  int cancelClicks = 0;
  Setup.Cancel.OnClick = [&](TObject*) { ++cancelClicks; };
  // ClickWidget presses and releases at one point, so the two events are sent by hand: down at (5,
  // 5), up at x = -20, left of the button's edge.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), cancel.mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&cancel, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(-20, 5), cancel.mapToGlobal(QPointF(-20, 5)),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&cancel, &release);
  EXPECT_EQ(cancelClicks, 0);
}

// If the Qt check box and the model each toggled on the same click, the two flips would cancel
// out. Equal states on both sides and a single OnClick rule that out, and the second click shows
// that they stay in step on the way back.
TEST_F(QtWidgetsetTest, ChecksAndRadioButtonsChangeOnceByTheModelsRules) {
  int checkClicks = 0;
  Setup.Check.OnClick = [&](TObject*) { ++checkClicks; };
  cvtest::ClickWidget(WidgetOf(Setup.Check));
  EXPECT_TRUE(Setup.Check.Checked());
  EXPECT_TRUE(WidgetOf<QCheckBox>(Setup.Check).isChecked());
  EXPECT_EQ(checkClicks, 1);
  cvtest::ClickWidget(WidgetOf(Setup.Check));
  EXPECT_FALSE(Setup.Check.Checked());
  EXPECT_FALSE(WidgetOf<QCheckBox>(Setup.Check).isChecked());

  cvtest::ClickWidget(WidgetOf(Setup.Second));
  EXPECT_TRUE(Setup.Second.Checked());
  EXPECT_FALSE(Setup.First.Checked());
  EXPECT_TRUE(WidgetOf<QRadioButton>(Setup.Second).isChecked());
  EXPECT_FALSE(WidgetOf<QRadioButton>(Setup.First).isChecked());
  // Clicking the checked one changes nothing: radio buttons do not toggle.
  cvtest::ClickWidget(WidgetOf(Setup.Second));
  EXPECT_TRUE(WidgetOf<QRadioButton>(Setup.Second).isChecked());
}

TEST_F(QtWidgetsetTest, KeysGoThroughTheModel) {
  Setup.Edit.SetFocus();
  ASSERT_TRUE(Setup.Edit.Focused());
  QWidget& edit = WidgetOf(Setup.Edit);
  // Selects the whole old text, 20 characters, so that the first key typed replaces it.
  Setup.Edit.SetSelStart(0);
  Setup.Edit.SetSelLength(static_cast<int>(Setup.Edit.Text().size()));
  // OnKeyPress may change what is typed; the widget shows what the model keeps.
  Setup.Edit.OnKeyPress = [](TObject*, char& key) {
    if (key == 'x') key = 'X';
  };
  // Four characters are typed and OnKeyPress changes only the last, so both sides end with "D:\X"
  // and the cursor after position 4.
  cvtest::TypeText(edit, "D:\\x");
  EXPECT_EQ(Setup.Edit.Text(), "D:\\X");
  EXPECT_EQ(WidgetOf<QLineEdit>(Setup.Edit).text(), "D:\\X");
  EXPECT_EQ(WidgetOf<QLineEdit>(Setup.Edit).cursorPosition(), 4);
  // Backspace is sent without text, so only the key code tells what to do. It takes the X away and
  // leaves "D:\".
  cvtest::PressKey(edit, Qt::Key_Backspace);
  EXPECT_EQ(Setup.Edit.Text(), "D:\\");
  EXPECT_TRUE(Setup.Edit.Modified());

  // Tab moves the model's focus; the widget of the new control gets Qt's.
  cvtest::PressKey(edit, Qt::Key_Tab);
  EXPECT_TRUE(Setup.Check.Focused());
  // Space on the focused check box toggles it, Enter presses the default button.
  cvtest::PressKey(WidgetOf(Setup.Check), Qt::Key_Space, " ");
  EXPECT_TRUE(Setup.Check.Checked());
  // A check box has no use for Enter, so the key goes on to Ok, which was made the default button.
  cvtest::PressKey(WidgetOf(Setup.Check), Qt::Key_Return);
  EXPECT_EQ(Setup.Form.ModalResult(), mrOk);
  // Esc presses the cancel button, wherever Qt's focus is.
  cvtest::PressKey(WidgetOf(Setup.Form), Qt::Key_Escape);
  EXPECT_EQ(Setup.Form.ModalResult(), mrCancel);
}

TEST_F(QtWidgetsetTest, TheCloseBoxAsksTheModel) {
  bool allow = false;
  int asked = 0;
  // The lambda holds allow by reference, so changing it between the two close() calls changes the
  // answer from refusal to consent.
  Setup.Form.OnCloseQuery = [&](TObject*, bool& canClose) {
    ++asked;
    canClose = allow;
  };
  WidgetOf(Setup.Form).close();
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(Setup.Form.Visible());
  EXPECT_TRUE(WidgetOf(Setup.Form).isVisible());
  allow = true;
  WidgetOf(Setup.Form).close();
  EXPECT_EQ(asked, 2);
  EXPECT_FALSE(Setup.Form.Visible());
  // An accepted close hides the window and does not destroy it: WidgetOf still finds the widget
  // and would throw if it were gone.
  EXPECT_FALSE(WidgetOf(Setup.Form).isVisible());
}

TEST_F(QtWidgetsetTest, ChoosingFromTheComboBoxListReachesTheModel) {
  int changes = 0;
  Setup.Combo.OnChange = [&](TObject*) { ++changes; };
  auto& combo = WidgetOf<QComboBox>(Setup.Combo);
  // Setting the index from code does not emit activated, which Qt keeps for a choice by the user.
  // The signal is therefore emitted by hand, as if Deutsch had been picked from the list.
  combo.setCurrentIndex(1);
  emit combo.activated(1);
  EXPECT_EQ(Setup.Combo.ItemIndex(), 1);
  EXPECT_EQ(Setup.Combo.Text(), "Deutsch");
  // The index change and activated are two separate signals in Qt, yet the model must report one
  // change.
  EXPECT_EQ(changes, 1);
  // The list opens through the model (OnDropDown).
  int dropDowns = 0;
  Setup.Combo.OnDropDown = [&](TObject*) { ++dropDowns; };
  combo.showPopup();
  EXPECT_EQ(dropDowns, 1);
  EXPECT_TRUE(Setup.Combo.DroppedDown());
  combo.hidePopup();
  EXPECT_FALSE(Setup.Combo.DroppedDown());
}

TEST_F(QtWidgetsetTest, RecreatingAWindowGivesANewWidgetWithTheSameState) {
  // The pointer is read again after the window was made anew, so the old widget has to outlive the
  // call that replaces it. While it lives, the new one cannot get the same address either.
  QWidget* before = &WidgetOf(Setup.Edit);
  Setup.Edit.SetBorderStyle(bsNone);  // makes the window anew
  QWidget& after = WidgetOf(Setup.Edit);
  EXPECT_NE(&after, before);
  EXPECT_FALSE(before->isVisible());
  EXPECT_EQ(after.geometry(), QRect(8, 24, 300, 21));
  EXPECT_EQ(WidgetOf<QLineEdit>(Setup.Edit).text(), "C:\\Program Files\\App");
  EXPECT_TRUE(after.isVisible());
}

TEST_F(QtWidgetsetTest, HiddenKeyboardCuesHideTheAcceleratorUnderlines) {
  Setup.Ok.SetCaption("&Next");
  Setup.Cancel.SetCaption("A&&B &Cancel");
  // WM_UPDATEUISTATE takes the action in the low word of wParam and the flags in the high word,
  // which is the order MAKELPARAM packs them in. The message goes to the form alone, and its
  // buttons and check box must follow.
  Setup.Form.Perform(WM_UPDATEUISTATE, static_cast<WPARAM>(MAKELPARAM(UIS_SET, UISF_HIDEACCEL)));
  EXPECT_EQ(WidgetOf<QPushButton>(Setup.Ok).text(), "Next");
  EXPECT_EQ(WidgetOf<QPushButton>(Setup.Cancel).text(), "A&&B Cancel");  // Qt's "&&" is a plain "&"
  EXPECT_EQ(WidgetOf<QCheckBox>(Setup.Check).text(), "Create a desktop icon");
  // The "&" comes back without a new SetCaption, so hiding the cues may change only what the
  // widget shows and not the model's caption.
  Setup.Form.Perform(WM_UPDATEUISTATE, static_cast<WPARAM>(MAKELPARAM(UIS_CLEAR, UISF_HIDEACCEL)));
  EXPECT_EQ(WidgetOf<QPushButton>(Setup.Ok).text(), "&Next");
}

// An input method delivers finished text as a commit string without key events, so it needs its
// own way into the model. The sample is two bytes in UTF-8 but the single byte E9 in the model's
// ANSI text.
TEST_F(QtWidgetsetTest, ComposedTextIsTypedThroughTheModel) {
  Setup.Edit.SetFocus();
  // Puts the caret after the last character, so that the composed one is appended.
  Setup.Edit.SetSelStart(static_cast<int>(Setup.Edit.Text().size()));
  QInputMethodEvent composed;
  composed.setCommitString(QString::fromUtf8("\xC3\xA9"));
  QApplication::sendEvent(&WidgetOf(Setup.Edit), &composed);
  EXPECT_EQ(Setup.Edit.Text(), "C:\\Program Files\\App\xE9");
  EXPECT_EQ(WidgetOf<QLineEdit>(Setup.Edit).text(), QString::fromUtf8("C:\\Program Files\\App\xC3\xA9"));
}

TEST_F(QtWidgetsetTest, HintsShowForWindowsAndGraphicControls) {
  Setup.Ok.SetHint("Starts the installation");
  Setup.Ok.SetShowHint(true);
  Setup.Label.SetHint("Where the files go");
  Setup.Label.SetShowHint(true);
  QWidget& ok = WidgetOf(Setup.Ok);
  QHelpEvent onButton(QEvent::ToolTip, QPoint(5, 5), ok.mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(&ok, &onButton);
  EXPECT_EQ(QToolTip::text(), "Starts the installation");
  QWidget& form = WidgetOf(Setup.Form);
  // The label has no widget, so the event goes to the form, which must find the control under the
  // point. (12, 12) is inside the label, which starts at (8, 8) and is 200 by 13 in size.
  QHelpEvent onLabel(QEvent::ToolTip, QPoint(12, 12), form.mapToGlobal(QPoint(12, 12)));
  QApplication::sendEvent(&form, &onLabel);
  EXPECT_EQ(QToolTip::text(), "Where the files go");
}

TEST_F(QtWidgetsetTest, NotebookPagesShowTheirWindowsWhenActive) {
  TNotebook& notebook = TComponent::Create<TNotebook>(Setup.Form);
  notebook.SetParent(&Setup.Form);
  notebook.SetBounds(260, 8, 130, 100);
  // The notebook already has a page 0, so the one added here is page 1.
  notebook.Pages().Add("Second");
  TButton& onSecond = TComponent::Create<TButton>(Setup.Form);
  onSecond.SetParent(&notebook.Page(1));
  notebook.SetPageIndex(0);
  EXPECT_TRUE(WidgetOf(notebook.Page(0)).isVisible());
  // The button's widget may not exist while its page is inactive, and null counts as not visible.
  // WidgetOf would throw here, so QtWidgetOf is asked directly.
  EXPECT_FALSE(QtWidgetOf(onSecond) && QtWidgetOf(onSecond)->isVisible());
  notebook.SetPageIndex(1);
  EXPECT_FALSE(WidgetOf(notebook.Page(0)).isVisible());
  EXPECT_TRUE(WidgetOf(onSecond).isVisible());
  EXPECT_EQ(WidgetOf(onSecond).parentWidget(), &WidgetOf(notebook.Page(1)));
}

}  // namespace
}  // namespace ui
