// The peers for window classes of controls outside the framework: a
// "msctls_progress32" control gets a progress bar that shows what the
// control answers to PBM_GETRANGE and PBM_GETPOS; a rich edit control gets
// a viewer that shows the document it hands over with CM_RICHDOCUMENT and
// reports clicked links with CM_RICHLINKCLICK.
#include <QProgressBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <gtest/gtest.h>

#include "ui/Application.h"
#include "ui/StdCtrls.h"
#include "ui/qt/QtControlPeer.h"
#include "ui/qt/QtProgressBar.h"
#include "ui/qt/QtRichEdit.h"
#include "ui/qt/QtSession.h"
#include "ui/richtext/RichDocument.h"

namespace ui {
namespace {

// What the controls layer's progress bar does towards its window.
class ProgressControl : public TWinControl {
 public:
  int Low = 0;
  int High = 65535;
  int Position = 0;
  // Storing the position alone would not reach the widget; the notice makes the peer ask for the
  // range and position again.
  void SetPosition(int position) {
    Position = position;
    PeerChanged(PeerCustom);
  }
  void WndProc(TMessage& message) override {
    if (message.Msg == PBM_GETRANGE) {
      // A nonzero WParam asks for the lower limit, zero for the upper one.
      message.Result = message.WParam ? Low : High;
      return;
    }
    if (message.Msg == PBM_GETPOS) {
      message.Result = Position;
      return;
    }
    TWinControl::WndProc(message);
  }

 protected:
  void CreateParams(TCreateParams& params) override {
    // The base class fills in the parameters first, so the class name has to be replaced
    // afterwards. That name is what selects the peer.
    TWinControl::CreateParams(params);
    params.WinClassName = ProgressBarClassName;
  }
};

// What the controls layer's rich text viewer does towards its window.
class RichViewer : public TMemo {
 public:
  // The message hands out a pointer to this member, not a copy, so the document stays owned by the
  // viewer.
  richtext::RichDocument Document;
  // When false, the viewer answers the document message with a null pointer, which makes the peer
  // show the control's plain text.
  bool Rich = true;
  std::vector<std::string> Opened;
  void WndProc(TMessage& message) override {
    if (message.Msg == CM_RICHDOCUMENT) {
      *reinterpret_cast<const richtext::RichDocument**>(message.LParam) = Rich ? &Document : nullptr;
      // Set in both modes: the message counts as answered even when the document pointer is null.
      message.Result = 1;
      return;
    }
    if (message.Msg == CM_RICHLINKCLICK) {
      // LParam points to a string of the sender, so the link is copied for the time after the
      // call.
      Opened.push_back(*reinterpret_cast<const std::string*>(message.LParam));
      return;
    }
    TMemo::WndProc(message);
  }

 protected:
  void CreateParams(TCreateParams& params) override {
    TMemo::CreateParams(params);
    params.WinClassName = RichEdit20ClassName;
  }
};

class QtPeerHooksTest : public ::testing::Test {
 protected:
  QtPeerHooksTest() : Form(Application().CreateForm<TForm>()) {}
  cvtest::QtSession Session;
  TForm& Form;
};

TEST_F(QtPeerHooksTest, AProgressControlShowsItsWindowsRangeAndPosition) {
  ProgressControl& progress = TComponent::Create<ProgressControl>(Form);
  progress.SetParent(&Form);
  progress.SetBounds(10, 10, 150, 16);
  // Assigned directly, without a notice to the peer: the widget has to show it once the form is
  // shown.
  progress.Position = 16384;
  Form.Show();
  auto* bar = dynamic_cast<QProgressBar*>(QtWidgetOf(progress));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->geometry(), QRect(10, 10, 150, 16));
  EXPECT_EQ(bar->minimum(), 0);
  EXPECT_EQ(bar->maximum(), 65535);
  EXPECT_EQ(bar->value(), 16384);
  progress.SetPosition(65535);
  EXPECT_EQ(bar->value(), 65535);
  // A window that was never given a range has the default one.
  progress.High = 0;
  // Low and High are now both 0, and this call also makes the peer read the range again. An empty
  // range is taken as 0 to 100, where 40 fits.
  progress.SetPosition(40);
  EXPECT_EQ(bar->maximum(), 100);
  EXPECT_EQ(bar->value(), 40);
}

TEST_F(QtPeerHooksTest, ARichViewerShowsItsDocumentFormatted) {
  RichViewer& viewer = TComponent::Create<RichViewer>(Form);
  viewer.SetParent(&Form);
  viewer.SetReadOnly(true);
  richtext::RichParagraph title;
  title.Alignment = richtext::RichAlignment::Center;
  richtext::RichRun bold;
  bold.Text = "License";
  bold.Bold = true;
  bold.Color = clRed;
  title.Runs.push_back(bold);
  richtext::RichParagraph body;
  richtext::RichRun plain;
  plain.Text = "See ";
  richtext::RichRun link;
  link.Text = "example.org";
  link.Link = "http://example.org/";
  body.Runs = {plain, link};
  // Filled before the form is shown, since nothing here tells the peer about later changes to the
  // document.
  viewer.Document.Paragraphs = {title, body};
  Form.Show();

  auto* browser = dynamic_cast<QTextBrowser*>(QtWidgetOf(viewer));
  ASSERT_NE(browser, nullptr);
  QTextDocument& document = *browser->document();
  // Paragraphs are separated by one line break and runs by nothing, so the space after "See" comes
  // from the run itself.
  EXPECT_EQ(document.toPlainText(), "License\nSee example.org");
  QTextBlock first = document.firstBlock();
  // The mask removes the vertical bits, leaving only the horizontal alignment to compare.
  EXPECT_EQ(first.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  QTextCharFormat titleFormat = first.begin().fragment().charFormat();
  EXPECT_EQ(titleFormat.fontWeight(), QFont::Bold);
  EXPECT_EQ(titleFormat.foreground().color(), QColor(255, 0, 0));
  QTextBlock second = first.next();
  QTextFragment linkFragment;
  // Qt splits a block into fragments where the character format changes, so the link forms a
  // fragment of its own and can be found by its text.
  for (auto it = second.begin(); !it.atEnd(); ++it)
    if (it.fragment().text() == "example.org") linkFragment = it.fragment();
  // Still invalid if the loop found no match, in which case the format below would mean nothing.
  ASSERT_TRUE(linkFragment.isValid());
  EXPECT_EQ(linkFragment.charFormat().anchorHref(), "http://example.org/");

  // Emitting the signal stands in for a mouse click. It has to travel through the peer and come
  // back to the viewer as CM_RICHLINKCLICK, which records the address.
  emit browser->anchorClicked(QUrl("http://example.org/"));
  EXPECT_EQ(viewer.Opened, (std::vector<std::string>{"http://example.org/"}));
}

TEST_F(QtPeerHooksTest, ARichViewerInPlainModeShowsItsText) {
  RichViewer& viewer = TComponent::Create<RichViewer>(Form);
  viewer.SetParent(&Form);
  viewer.Rich = false;
  // Looks like rich text on purpose: in plain mode the braces and the control word must appear as
  // they are, with CR LF as a single line break.
  viewer.SetText("{\\rtf1 not parsed}\r\nsecond line");
  Form.Show();
  auto* browser = dynamic_cast<QTextBrowser*>(QtWidgetOf(viewer));
  ASSERT_NE(browser, nullptr);
  EXPECT_EQ(browser->toPlainText(), "{\\rtf1 not parsed}\nsecond line");
  // A change made while the form is visible has to reach the browser too, with no further call
  // from the test.
  viewer.SetText("changed");
  EXPECT_EQ(browser->toPlainText(), "changed");
}

}  // namespace
}  // namespace ui
