// TRichEditViewer: rich text shown formatted, anything else as plain text,
// the rich edit library's reference count, and links opened through the
// shell (recorded by the host instead of starting a browser).
#include "controls/RichEditViewer.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "controls/RichEditLibrary.h"
#include "support/TempPrefix.h"
#include "ui/Application.h"
#include "ui/VirtualKeys.h"
#include "ui/WindowApi.h"
#include "ui/WindowStyles.h"
#include "ui/graphics/Bitmap.h"
#include "ui/graphics/RasterDevice.h"
#include "ui/headless/HeadlessSession.h"
#include "win/FaultInjectingHost.h"

namespace controls {
namespace {

using namespace ui;

// Runs the viewer in a headless session and checks what a text load or a click leaves behind. The
// fixture swaps in a host that records shell calls, and gives each test one read-only viewer on a
// form that is not yet shown. Text goes in through SetRTFText; the tests then look at the parsed
// document, the plain text, the notices kept by the headless peer, or the recorded calls. Rich
// loading needs the rich window class, so a test that wants plain mode switches it off before
// showing the form.
struct ShellCall {
  std::string Operation;
  std::string File;
  std::string Parameters;
  std::string Directory;
  int ShowCmd;
  friend bool operator==(const ShellCall&, const ShellCall&) = default;
};

// The prefix host, except that the shell only writes down what it was asked.
class RecordingShellHost : public win::FaultInjectingHost {
 public:
  using win::FaultInjectingHost::FaultInjectingHost;
  // Windows signals success from ShellExecute with a value above 32, so 42 reads as an opened
  // link.
  win::DWORD ShellExecute(const std::string& operation, const std::string& file, const std::string& parameters,
                          const std::string& directory, int showCmd) override {
    Calls.push_back({operation, file, parameters, directory, showCmd});
    return 42;
  }
  std::vector<ShellCall> Calls;
};

class RichEditViewerTest : public testing::Test {
 protected:
  // This body runs after the member initializers, so the session, form and viewer already exist
  // when the host is swapped. InstallHost(nullptr) hands back the host in place, and the recorder
  // is built around it.
  RichEditViewerTest() {
    auto recording = std::make_unique<RecordingShellHost>(win::InstallHost(nullptr));
    // The pointer is taken before the move, which empties the local one. The installed host owns
    // the object, so Shell is good only while that host stays installed.
    Shell = recording.get();
    win::InstallHost(std::move(recording));
  }

  // Also serves as the initializer of Viewer, so it may use Form but nothing declared after it.
  TRichEditViewer& AddViewer() {
    TRichEditViewer& viewer = TComponent::Create<TRichEditViewer>(Form);
    viewer.SetParent(&Form);
    viewer.SetBounds(8, 8, 300, 200);
    viewer.SetReadOnly(true);
    return viewer;
  }

  // A point of the client area where the viewer finds this link.
  TPoint PointOfLink(const TRichEditViewer& viewer, const std::string& target) {
    // Scans row by row, so the result is the leftmost point of the topmost row that hits the link.
    // The comparison is with the link's address, not with the words on display.
    for (int y = 0; y < viewer.ClientHeight(); ++y)
      for (int x = 0; x < viewer.ClientWidth(); ++x)
        if (viewer.LinkAt({x, y}) == target) return {x, y};
    // This failure does not end the test: the caller goes on with a default point.
    ADD_FAILURE() << "no link to " << target;
    return {};
  }

  // The order of these members matters: the form needs the session's application, and the viewer
  // needs the form. Destruction runs the other way round.
  cvtest::TempPrefix Prefix;
  RecordingShellHost* Shell = nullptr;
  HeadlessSession Session;
  TForm& Form = Application().CreateForm<TForm>();
  TRichEditViewer& Viewer = AddViewer();
};

TEST_F(RichEditViewerTest, RichTextIsShownFormatted) {
  Form.Show();
  EXPECT_EQ(Viewer.SetRTFText(R"rtf({\rtf1\ansi {\b Bold} and {\i caf\'e9}\par second})rtf"), 0);
  const richtext::RichDocument* document = Viewer.Document();
  ASSERT_NE(document, nullptr);
  ASSERT_EQ(document->Paragraphs.size(), 2u);
  // The three runs are the bold "Bold", the unformatted " and " between the groups, and the italic
  // word; \par then starts the second paragraph.
  ASSERT_EQ(document->Paragraphs[0].Runs.size(), 3u);
  EXPECT_TRUE(document->Paragraphs[0].Runs[0].Bold);
  EXPECT_TRUE(document->Paragraphs[0].Runs[2].Italic);
  // The memo's text is the plain text, in the ANSI code page.
  EXPECT_EQ(Viewer.Text(), "Bold and caf\xe9\r\nsecond");
  EXPECT_EQ(Viewer.Lines().Count(), 2);
}

TEST_F(RichEditViewerTest, PlainTextIsShownUnchanged) {
  Form.Show();
  // A rich document is loaded first, so the null check below proves that the plain text drops it.
  Viewer.SetRTFText(R"rtf({\rtf1 rich})rtf");
  const std::string plain = "License {terms}\r\n\\par is no control word here.";
  // The rich stream fails, the plain one does not: its error is the result.
  EXPECT_EQ(Viewer.SetRTFText(plain), 0);
  EXPECT_EQ(Viewer.Document(), nullptr);
  EXPECT_EQ(Viewer.Text(), plain);
}

TEST_F(RichEditViewerTest, DamagedRichTextIsShownAsItsSource) {
  Form.Show();
  // Neither group is closed, so the rich load fails and the source appears with its braces and
  // control words, still with result 0.
  const std::string truncated = R"rtf({\rtf1\ansi {\b unfinished)rtf";
  EXPECT_EQ(Viewer.SetRTFText(truncated), 0);
  EXPECT_EQ(Viewer.Document(), nullptr);
  EXPECT_EQ(Viewer.Text(), truncated);
}

TEST_F(RichEditViewerTest, PlainModeTakesTheTextAsItIs) {
  // Set before the form is shown, so the window is made as a plain EDIT from the start.
  Viewer.SetUseRichEdit(false);
  Form.Show();
  EXPECT_EQ(Viewer.GetCreateParams().WinClassName, "EDIT");
  EXPECT_EQ(Viewer.SetRTFText(R"rtf({\rtf1 x})rtf"), 0);
  EXPECT_EQ(Viewer.Text(), R"rtf({\rtf1 x})rtf");
  EXPECT_EQ(Viewer.Document(), nullptr);
}

TEST_F(RichEditViewerTest, RichWindowReportsLinks) {
  Form.Show();
  EXPECT_EQ(Viewer.GetCreateParams().WinClassName, "RichEdit20A");
  // A rich edit control sends link notifications only when this bit is in its event mask.
  EXPECT_TRUE(SendMessage(Viewer.Handle(), EM_GETEVENTMASK, 0, 0) & ENM_LINK);
}

TEST_F(RichEditViewerTest, TextSetByCodeReplacesTheRichText) {
  Form.Show();
  Viewer.SetRTFText(R"rtf({\rtf1 {\b rich}})rtf");
  auto& changes = static_cast<HeadlessPeer*>(Viewer.Peer())->Changes;
  // Changes is the peer's live list; clearing it leaves only the notices caused by the next call.
  changes.clear();
  Viewer.SetText("plain");
  EXPECT_EQ(Viewer.Document(), nullptr);
  EXPECT_EQ(std::count(changes.begin(), changes.end(), PeerText), 1);
}

TEST_F(RichEditViewerTest, PeersAskForTheDocument) {
  Form.Show();
  Viewer.SetRTFText(R"rtf({\rtf1 {\b same}})rtf");
  auto& changes = static_cast<HeadlessPeer*>(Viewer.Peer())->Changes;
  changes.clear();
  // The same text in another format: no PeerText, so the peer hears of it apart.
  Viewer.SetRTFText(R"rtf({\rtf1 {\i same}})rtf");
  EXPECT_EQ(std::count(changes.begin(), changes.end(), PeerText), 0);
  EXPECT_EQ(std::count(changes.begin(), changes.end(), PeerRichText), 1);
  const richtext::RichDocument* asked = nullptr;
  // The message writes the document's address through the pointer in the last parameter. The
  // viewer and the peer therefore share one document, as the pointer comparison shows.
  Viewer.Perform(CM_RICHDOCUMENT, 0, reinterpret_cast<LPARAM>(&asked));
  EXPECT_EQ(asked, Viewer.Document());
  ASSERT_NE(asked, nullptr);
  EXPECT_TRUE(asked->Paragraphs[0].Runs[0].Italic);
}

TEST_F(RichEditViewerTest, PeerReportsClickedLinks) {
  Form.Show();
  Viewer.SetRTFText(R"rtf({\rtf1 www.example.com})rtf");
  const std::string target = "http://www.example.com";
  // Sent straight to the viewer, so no mouse position is involved. The parameter carries the
  // address of a string, which must live until Perform returns.
  Viewer.Perform(CM_RICHLINKCLICK, 0, reinterpret_cast<LPARAM>(&target));
  ASSERT_EQ(Shell->Calls.size(), 1u);
  EXPECT_EQ(Shell->Calls[0].File, target);
}

TEST_F(RichEditViewerTest, StreamErrorOfTheCallbackStopsTheLoad) {
  Form.Show();
  Viewer.SetText("before");
  EDITSTREAM stream;
  stream.pfnCallback = [](std::uintptr_t, win::BYTE*, LONG, LONG* transferred) -> DWORD {
    *transferred = 0;
    // Any nonzero result ends the stream and comes back in dwError. The message itself returns 0,
    // the number of characters read, and the old text stays.
    return 7;
  };
  EXPECT_EQ(SendMessage(Viewer.Handle(), EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream)), 0);
  EXPECT_EQ(stream.dwError, 7u);
  EXPECT_EQ(Viewer.Text(), "before");
}

TEST_F(RichEditViewerTest, LibraryIsCountedByViewerWindows) {
  ASSERT_EQ(RichEditUseCount(), 0);
  TRichEditViewer& second = AddViewer();
  // Creating a viewer does not touch the library; the count rises when Show makes the windows, one
  // for each viewer.
  EXPECT_EQ(RichEditUseCount(), 0);
  Form.Show();
  EXPECT_EQ(RichEditUseCount(), 2);
  EXPECT_EQ(RichEditVersion(), 2);
  // The old window gives up its use and the new one takes it again, so the count ends at 2 as
  // before.
  Viewer.RecreateWnd();
  EXPECT_EQ(RichEditUseCount(), 2);
  Form.DestroyComponent(second);
  EXPECT_EQ(RichEditUseCount(), 1);
  Viewer.SetUseRichEdit(false);
  EXPECT_EQ(RichEditUseCount(), 0);
  EXPECT_EQ(RichEditVersion(), 0);
  // Unloading at zero must leave the count at zero; below that, the next window would not bring it
  // to 1.
  UnloadRichEdit();
  EXPECT_EQ(RichEditUseCount(), 0);
  Viewer.SetUseRichEdit(true);
  EXPECT_EQ(RichEditUseCount(), 1);
}

TEST_F(RichEditViewerTest, ClickingALinkOpensIt) {
  Form.Show();
  Viewer.SetRTFText(R"rtf({\rtf1 Visit http://example.com/news now.})rtf");
  TPoint link = PointOfLink(Viewer, "http://example.com/news");
  Session.Driver().ClickAt(Viewer, link.X, link.Y);
  ASSERT_EQ(Shell->Calls.size(), 1u);
  EXPECT_EQ(Shell->Calls[0], (ShellCall{"open", "http://example.com/news", "", "", SW_SHOWNORMAL}));
}

TEST_F(RichEditViewerTest, ClickingTextDoesNothing) {
  Form.Show();
  Viewer.SetRTFText(R"rtf({\rtf1 Visit http://example.com/news now.})rtf");
  TPoint link = PointOfLink(Viewer, "http://example.com/news");
  // The first click is on the link's row but in the word before it, the second 40 pixels lower,
  // beyond the single line of text.
  Session.Driver().ClickAt(Viewer, 4, link.Y);
  Session.Driver().ClickAt(Viewer, link.X, link.Y + 40);
  EXPECT_TRUE(Shell->Calls.empty());
}

TEST_F(RichEditViewerTest, NamedLinkOpensItsAddress) {
  Form.Show();
  Viewer.SetRTFText(
      R"rtf({\rtf1 See {\field{\*\fldinst{HYPERLINK "https://example.org/"}}{\fldrslt the home page}}.})rtf");
  // The search uses the address inside the field, though the viewer displays "the home page".
  TPoint link = PointOfLink(Viewer, "https://example.org/");
  Session.Driver().ClickAt(Viewer, link.X, link.Y);
  ASSERT_EQ(Shell->Calls.size(), 1u);
  EXPECT_EQ(Shell->Calls[0].File, "https://example.org/");
}

TEST_F(RichEditViewerTest, PlainTextHasNoLinks) {
  Form.Show();
  Viewer.SetRTFText("Visit http://example.com/ now.");
  // A fixed point is used because PointOfLink would report a failure when there is no link to
  // find.
  EXPECT_EQ(Viewer.LinkAt({40, 5}), "");
  Session.Driver().ClickAt(Viewer, 40, 5);
  EXPECT_TRUE(Shell->Calls.empty());
}

TEST_F(RichEditViewerTest, ScriptsLoadTextThroughRTFText) {
  Form.Show();
  SetProperty(ObjectRef(&Viewer), "RTFText", Value(R"rtf({\rtf1 {\b x}})rtf"));
  ASSERT_NE(Viewer.Document(), nullptr);
  // The property can only be set: reading it throws, while UseRichEdit can be read.
  EXPECT_THROW(GetProperty(ObjectRef(&Viewer), "RTFText"), EReflectionError);
  EXPECT_EQ(GetProperty(ObjectRef(&Viewer), "UseRichEdit"), Value(true));
}

TEST_F(RichEditViewerTest, PaintsLinksInBlue) {
  Form.Show();
  Viewer.SetRTFText(R"rtf({\rtf1 Visit www.example.com})rtf");
  TBitmap bitmap(Viewer.Width(), Viewer.Height());
  RasterDevice device(bitmap);
  Viewer.PaintWindow(device);
  std::set<TColor> colours;
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x) colours.insert(bitmap.Pixel(x, y));
  // Black must be there as well as blue, so colouring the whole text as a link would fail.
  EXPECT_TRUE(colours.count(RGB(0, 0, 255)));
  EXPECT_TRUE(colours.count(clBlack));
}

TEST_F(RichEditViewerTest, PageKeysScrollTheRichText) {
  Form.Show();
  std::string rtf = R"rtf({\rtf1 )rtf";
  for (int i = 0; i < 60; ++i) rtf += "Line " + std::to_string(i) + "\\par ";
  rtf += "}";
  Viewer.SetRTFText(rtf);
  Viewer.SetFocus();
  // The furthest scroll position is the content height less the visible height, which is the
  // client height minus 2. With 900 of content and a client height of 200 it would be 900 - 198 =
  // 702.
  int limit = Viewer.ContentHeight() - (Viewer.ClientHeight() - 2);
  ASSERT_GT(limit, 0);
  Session.Driver().PressKey(VK_NEXT);
  EXPECT_GT(Viewer.ScrollTop(), 0);
  // Many more pages than needed, to show that scrolling stops exactly at the limit.
  for (int i = 0; i < 20; ++i) Session.Driver().PressKey(VK_NEXT);
  EXPECT_EQ(Viewer.ScrollTop(), limit);
  Session.Driver().PressKey(VK_UP);
  EXPECT_LT(Viewer.ScrollTop(), limit);
}

}  // namespace
}  // namespace controls
