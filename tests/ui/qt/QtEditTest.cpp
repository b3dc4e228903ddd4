// Edits and memos on Qt: positions between the model's bytes and the
// widget's characters, typing and the clipboard keys through the model
// (MaxLength, ReadOnly, no copying out of a password), selections made in
// the widget reaching the model, a memo's lines and its line-wise keys.
#include "ui/qt/QtEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <gtest/gtest.h>

#include "ui/Application.h"
#include "ui/StdCtrls.h"
#include "ui/qt/QtSession.h"
#include "ui/qt/QtText.h"

namespace ui {
namespace {

// Checks the position functions on their own first, then drives a shown form whose edit and memo
// each exist twice, as a model control and as a Qt widget. The fixture starts the Qt session,
// creates the form and both controls, fills them and gives the edit the focus. Tests act on one
// side, with key presses, widget selections or model setters, and read the outcome on the other.
// The clipboard outlives a single step, so a test that reads it first puts known text there.
TEST(QtEditPositionTest, BytesAndCharactersMapBothWays) {
  struct Case {
    std::string Text;
    // When true, CR LF counts as one character, as in a text document's line break: five bytes
    // into "x\r\n\r\ny" are x and two breaks, so 3.
    bool LineBreaksAreOne;
    int Bytes;
    int Characters;
  };
  const Case cases[] = {
      {"abc", false, 2, 2},
      {"abc", false, 9, 3},              // past the end: the end
      {"a\r\nb", true, 3, 2},            // CR LF is one line break
      {"a\r\nb", false, 3, 3},
      {"x\r\n\r\ny", true, 5, 3},
      {"caf\xE9!", false, 5, 5},         // 1252: one byte, one character
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QtTextPosition(c.Text, c.Bytes, c.LineBreaksAreOne), c.Characters) << c.Text;
    // The way back cannot return a position past the end: 9 bytes into "abc" became character 3,
    // which maps to byte 3, so the expected value is capped at the text's size.
    EXPECT_EQ(AnsiTextPosition(c.Text, c.Characters, c.LineBreaksAreOne), std::min<int>(c.Bytes, c.Text.size()))
        << c.Text;
  }
}

class QtEditTest : public ::testing::Test {
 protected:
  QtEditTest()
      : Form(Application().CreateForm<TForm>()),
        Edit(TComponent::Create<TEdit>(Form)),
        Memo(TComponent::Create<TMemo>(Form)) {
    Edit.SetParent(&Form);
    Edit.SetText("Hello");
    Memo.SetParent(&Form);
    Memo.SetBounds(0, 40, 200, 100);
    Memo.Lines().Add("first line");
    Memo.Lines().Add("second");
    Form.Show();
    Edit.SetFocus();
  }
  QLineEdit& Line() { return *dynamic_cast<QLineEdit*>(QtWidgetOf(Edit)); }
  QPlainTextEdit& Text() { return *dynamic_cast<QPlainTextEdit*>(QtWidgetOf(Memo)); }

  // Has to stay the first member: members are initialised in this order, and the session must be
  // running before the form and its controls are created.
  cvtest::QtSession Session;
  TForm& Form;
  TEdit& Edit;
  TMemo& Memo;
};

TEST_F(QtEditTest, TheClipboardKeysWorkOnTheModel) {
  QClipboard& clipboard = *QApplication::clipboard();
  Edit.SelectAll();
  // The text sent along is the control character the keys produce, numbered by the letter's place
  // in the alphabet: 3 for C, 0x16 for V, 0x18 for X, 1 for A.
  cvtest::PressKey(Line(), Qt::Key_C, "\x03", Qt::ControlModifier);
  EXPECT_EQ(clipboard.text(), "Hello");

  clipboard.setText("Big\nignored");
  Edit.SetSelStart(5);
  // With the caret behind the five letters of "Hello", a limit of 7 leaves room for two characters
  // of the pasted line.
  Edit.SetMaxLength(7);
  cvtest::PressKey(Line(), Qt::Key_V, "\x16", Qt::ControlModifier);
  EXPECT_EQ(Edit.Text(), "HelloBi");  // one line, cut to MaxLength
  EXPECT_EQ(Line().text(), "HelloBi");
  EXPECT_EQ(Edit.SelStart(), 7);

  Edit.SetSelStart(0);
  Edit.SetSelLength(2);
  cvtest::PressKey(Line(), Qt::Key_X, "\x18", Qt::ControlModifier);
  EXPECT_EQ(Edit.Text(), "lloBi");
  EXPECT_EQ(clipboard.text(), "He");

  Edit.SetReadOnly(true);
  // The clipboard still holds "He" from the cut, so a paste that got through would change the
  // text. Selecting everything changes nothing and stays allowed.
  cvtest::PressKey(Line(), Qt::Key_V, "\x16", Qt::ControlModifier);
  EXPECT_EQ(Edit.Text(), "lloBi");
  cvtest::PressKey(Line(), Qt::Key_A, "\x01", Qt::ControlModifier);
  EXPECT_EQ(Edit.SelLength(), 5);
}

TEST_F(QtEditTest, APasswordShowsTheModelsCharacterAndIsNotCopied) {
  QApplication::clipboard()->setText("before");
  Edit.SetText("");
  Edit.SetPasswordChar('#');
  cvtest::TypeText(Line(), "secret");
  EXPECT_EQ(Edit.Text(), "secret");
  EXPECT_EQ(Line().text(), "######");
  Edit.SelectAll();
  cvtest::PressKey(Line(), Qt::Key_C, "\x03", Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "before");
}

TEST_F(QtEditTest, ASelectionMadeInTheWidgetReachesTheModel) {
  Line().setSelection(1, 3);
  EXPECT_EQ(Edit.SelStart(), 1);
  EXPECT_EQ(Edit.SelLength(), 3);
  EXPECT_EQ(Edit.SelText(), "ell");
  // Placing the cursor drops the selection, so the model has to see the length go back to 0 as
  // well as the new start.
  Line().setCursorPosition(4);
  EXPECT_EQ(Edit.SelStart(), 4);
  EXPECT_EQ(Edit.SelLength(), 0);
}

TEST_F(QtEditTest, AMemoShowsItsLinesAndMovesBetweenThemInTheWidget) {
  EXPECT_EQ(Text().toPlainText(), "first line\nsecond");
  Memo.SetFocus();
  Memo.SetSelStart(2);
  cvtest::PressKey(Text(), Qt::Key_Down);
  // The caret went to the second line (where, the font decides); the model
  // counts the CR LF before it as two.
  QTextCursor cursor = Text().textCursor();
  ASSERT_EQ(cursor.blockNumber(), 1);
  int column = cursor.positionInBlock();
  // "first line" and its CR LF take 12 bytes, so a caret at column 2 of the second line is
  // position 14 in the model, but 13 in the widget.
  EXPECT_EQ(Memo.SelStart(), static_cast<int>(std::string("first line\r\n").size()) + column);
  cvtest::TypeText(Text(), "X");
  EXPECT_EQ(Memo.Lines().Strings(1), std::string("second").insert(static_cast<std::size_t>(column), "X"));
  cvtest::PressKey(Text(), Qt::Key_Return);
  EXPECT_EQ(Memo.Lines().Count(), 3);
  EXPECT_EQ(Text().blockCount(), 3);
}

TEST_F(QtEditTest, MemoPropertiesReachTheWidget) {
  Memo.SetWordWrap(false);
  EXPECT_EQ(Text().lineWrapMode(), QPlainTextEdit::NoWrap);
  Memo.SetScrollBars(ssBoth);
  EXPECT_EQ(Text().verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(Text().horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  // ScrollBars is still ssBoth here; wrapped lines need no sideways scrolling, so wrapping alone
  // takes the horizontal bar away.
  Memo.SetWordWrap(true);
  EXPECT_EQ(Text().lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_EQ(Text().horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  Memo.SetReadOnly(true);
  EXPECT_TRUE(Text().isReadOnly());
}

}  // namespace
}  // namespace ui
