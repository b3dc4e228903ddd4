// TRichEditViewer: rich mode, streaming text in, painting and links.
#include "controls/RichEditViewer.h"

#include <algorithm>
#include <cstring>

#include "controls/RichEditLibrary.h"
#include "ui/VirtualKeys.h"
#include "ui/WindowApi.h"
#include "ui/WindowStyles.h"
#include "ui/graphics/DrawTextFlags.h"
#include "ui/graphics/PaintDevice.h"
#include "ui/richtext/AnsiCodePages.h"
#include "ui/richtext/RtfReader.h"
#include "win/Api.h"

namespace controls {

using namespace ui;
using richtext::RichDocument;
using richtext::RichTextLayout;

namespace {

// Room between the frame and the text, as an edit control leaves it.
constexpr int TextMarginX = 2;
constexpr int TextMarginY = 1;
// How much one arrow key scrolls.
constexpr int LineScroll = 16;
constexpr std::size_t StreamChunk = 4096;

// The stream of SetRTFText: the characters not handed out yet.
struct StringCookie {
  const char* Next;
  std::size_t Left;
};

DWORD ReadStringCookie(std::uintptr_t cookie, win::BYTE* buffer, LONG count, LONG* transferred) {
  StringCookie& source = *reinterpret_cast<StringCookie*>(cookie);
  std::size_t copied = std::min(source.Left, static_cast<std::size_t>(std::max<LONG>(count, 0)));
  std::memcpy(buffer, source.Next, copied);
  source.Next += copied;
  source.Left -= copied;
  *transferred = static_cast<LONG>(copied);
  return 0;
}

}  // namespace

TRichEditViewer::TRichEditViewer() = default;

TRichEditViewer::~TRichEditViewer() {
  if (FRichEditLoaded) UnloadRichEdit();
}

void TRichEditViewer::SetUseRichEdit(bool useRichEdit) {
  if (useRichEdit == FUseRichEdit) return;
  FUseRichEdit = useRichEdit;
  RecreateWnd();
  if (!useRichEdit && FRichEditLoaded) {
    UnloadRichEdit();
    FRichEditLoaded = false;
  }
}

// The plain kind keeps the memo's "EDIT" class. The framework registers no
// window classes of its own, so the two kinds cannot share one and no
// "/Text" name is needed to keep them apart.
void TRichEditViewer::CreateParams(TCreateParams& params) {
  TMemo::CreateParams(params);
  if (FUseRichEdit) params.WinClassName = RichEditVersion() == 1 ? RICHEDIT_CLASS10A : RICHEDIT_CLASS20A;
}

void TRichEditViewer::CreateWnd() {
  if (FUseRichEdit && !FRichEditLoaded) {
    LoadRichEdit();
    FRichEditLoaded = true;
  }
  TMemo::CreateWnd();
  if (FUseRichEdit && RichEditVersion() == 2) {
    LRESULT mask = SendMessage(Handle(), EM_GETEVENTMASK, 0, 0);
    SendMessage(Handle(), EM_SETEVENTMASK, 0, mask | static_cast<LPARAM>(ENM_LINK));
    SendMessage(Handle(), EM_AUTOURLDETECT, 1, 0);
  }
}

int TRichEditViewer::SetRTFText(const std::string& value) {
  if (!FUseRichEdit) {
    SetText(value);
    return 0;
  }
  SendMessage(Handle(), EM_EXLIMITTEXT, 0, 0x7FFFFFFE);
  StringCookie cookie{value.data(), value.size()};
  EDITSTREAM stream;
  stream.dwCookie = reinterpret_cast<std::uintptr_t>(&cookie);
  stream.pfnCallback = ReadStringCookie;
  SendMessage(Handle(), EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));
  if (stream.dwError == 0) return 0;
  cookie = {value.data(), value.size()};
  stream.dwError = 0;
  SendMessage(Handle(), EM_STREAMIN, SF_TEXT, reinterpret_cast<LPARAM>(&stream));
  return static_cast<int>(stream.dwError);
}

// The rich edit window's EM_STREAMIN: pulls the whole stream, then shows it
// as rich text (rejected: dwError is set and nothing changes) or as plain
// text. The result is the number of characters read in.
LRESULT TRichEditViewer::StreamIn(WPARAM format, EDITSTREAM& stream) {
  std::string data;
  win::BYTE buffer[StreamChunk];
  while (true) {
    LONG transferred = 0;
    DWORD error = stream.pfnCallback(stream.dwCookie, buffer, static_cast<LONG>(StreamChunk), &transferred);
    if (error != 0) {
      stream.dwError = error;
      return 0;
    }
    if (transferred <= 0) break;
    data.append(reinterpret_cast<const char*>(buffer), std::min(static_cast<std::size_t>(transferred), StreamChunk));
  }
  if (format & SF_RTF) {
    try {
      RichDocument document = richtext::ReadRtf(data);
      std::string text = richtext::Utf8ToAnsi(win::GetACP(), document.PlainText());
      ShowDocument(std::move(document), text);
      return static_cast<LRESULT>(Text().size());
    } catch (const richtext::ERtfError&) {
      // Not rich text: the caller falls back to plain text.
      stream.dwError = win::ERROR_INVALID_DATA;
      return 0;
    }
  }
  ShowDocument(std::nullopt, data);
  return static_cast<LRESULT>(Text().size());
}

void TRichEditViewer::ShowDocument(std::optional<RichDocument> document, const std::string& text) {
  FDocument = std::move(document);
  FLayout.reset();
  FScrollTop = 0;
  bool sameText = text == Text();
  FShowingDocument = true;
  SetText(text);
  FShowingDocument = false;
  if (sameText) PeerChanged(PeerRichText);
  Invalidate();
}

void TRichEditViewer::TextChanged() {
  // Text set by code replaces the rich text with plain text.
  if (!FShowingDocument && FDocument) {
    FDocument.reset();
    FLayout.reset();
    FScrollTop = 0;
  }
  TMemo::TextChanged();
}

void TRichEditViewer::FontChanged() {
  FLayout.reset();
  TMemo::FontChanged();
}

void TRichEditViewer::BoundsChanged() {
  FLayout.reset();
  TMemo::BoundsChanged();
  SetScrollTop(FScrollTop);
}

TRect TRichEditViewer::TextRect() const {
  TRect rect = ClientRect();
  InflateRect(rect, -TextMarginX, -TextMarginY);
  if (rect.Right < rect.Left) rect.Right = rect.Left;
  return rect;
}

const RichTextLayout& TRichEditViewer::Layout() const {
  if (!FLayout)
    FLayout = std::make_unique<RichTextLayout>(*FDocument, Font(), TextRect().Width(), win::GetACP());
  return *FLayout;
}

int TRichEditViewer::ContentHeight() const { return FDocument ? Layout().Height() : 0; }

void TRichEditViewer::SetScrollTop(int scrollTop) {
  int limit = std::max(0, ContentHeight() - TextRect().Height());
  scrollTop = std::clamp(scrollTop, 0, limit);
  if (scrollTop == FScrollTop) return;
  FScrollTop = scrollTop;
  Invalidate();
}

std::string TRichEditViewer::LinkAt(TPoint point) const {
  if (!FDocument) return {};
  TRect text = TextRect();
  if (!PtInRect(text, point)) return {};
  return Layout().LinkAt({point.X - text.Left, point.Y - text.Top + FScrollTop});
}

void TRichEditViewer::LinkClickedByUser(const std::string& target) {
  if (!RichWindow() || !(FEventMask & ENM_LINK) || target.empty()) return;
  // The shell opens the link as ShellExecuteA(viewer, "open", target, NULL,
  // NULL, SW_SHOWNORMAL) does; a link it cannot open is its own failure, the
  // viewer reports nothing.
  win::ShellExecute("open", target, "", "", SW_SHOWNORMAL);
}

void TRichEditViewer::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TMemo::MouseDown(button, shift, x, y);
  if (button == mbLeft) LinkClickedByUser(LinkAt({x, y}));
}

void TRichEditViewer::KeyDown(WORD& key, TShiftState shift) {
  TMemo::KeyDown(key, shift);
  if (!FDocument) return;
  int page = std::max(LineScroll, TextRect().Height() - LineScroll);
  switch (key) {
    case VK_UP: SetScrollTop(FScrollTop - LineScroll); break;
    case VK_DOWN: SetScrollTop(FScrollTop + LineScroll); break;
    case VK_PRIOR: SetScrollTop(FScrollTop - page); break;
    case VK_NEXT: SetScrollTop(FScrollTop + page); break;
    default: break;
  }
}

void TRichEditViewer::WndProc(TMessage& message) {
  if (RichWindow()) {
    switch (message.Msg) {
      case EM_EXLIMITTEXT:
        // The viewer holds text of any length.
        return;
      case EM_GETEVENTMASK:
        message.Result = static_cast<LRESULT>(FEventMask);
        return;
      case EM_SETEVENTMASK:
        message.Result = static_cast<LRESULT>(FEventMask);
        FEventMask = static_cast<DWORD>(message.LParam);
        return;
      case EM_AUTOURLDETECT:
        // Our reader always marks web addresses as links.
        return;
      case EM_STREAMIN:
        if (message.LParam) message.Result = StreamIn(message.WParam, *reinterpret_cast<EDITSTREAM*>(message.LParam));
        return;
      case CM_RICHDOCUMENT:
        *reinterpret_cast<const RichDocument**>(message.LParam) = Document();
        return;
      case CM_RICHLINKCLICK:
        LinkClickedByUser(*reinterpret_cast<const std::string*>(message.LParam));
        return;
      default:
        break;
    }
  }
  TMemo::WndProc(message);
}

// The face of the memo in both modes: the window colour, then the rich
// document scrolled by ScrollTop, or the plain text word-wrapped.
void TRichEditViewer::PaintWindow(PaintDevice& device) {
  TCanvas canvas(&device);
  canvas.Brush().SetColor(Color());
  canvas.FillRect(ClientRect());
  TRect text = TextRect();
  TPaintDeviceState saved = device.State();
  device.IntersectClipRect(text);
  if (FDocument) {
    Layout().Paint(canvas, {text.Left, text.Top - FScrollTop});
  } else {
    canvas.Font().Assign(Font());
    canvas.Brush().SetStyle(bsClear);
    UINT flags = DT_NOPREFIX | DT_EXPANDTABS;
    if (WordWrap()) flags |= DT_WORDBREAK;
    canvas.DrawText(Text(), text, flags);
  }
  device.SetState(saved);
  TMemo::PaintWindow(device);
}

}  // namespace controls
