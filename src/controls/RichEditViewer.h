// TRichEditViewer: a memo that shows rich text (RTF) when UseRichEdit is on,
// falls back to plain text for anything that is not rich text, and opens the
// links the user clicks. The wizard's license and information memos and the
// script memo page use it, read-only.
//
// In rich mode the model also plays the rich edit window: EM_STREAMIN reads
// the text through our RTF reader into a RichDocument, which a peer asks for
// (CM_RICHDOCUMENT) and shows natively, reporting clicked links back
// (CM_RICHLINKCLICK); the viewer itself lays the document out and paints it
// through TCanvas for widgetsets that draw the model's face.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "controls/RichEdit.h"
#include "ui/Edit.h"
#include "ui/richtext/RichDocument.h"
#include "ui/richtext/RichTextLayout.h"

namespace controls {

// Tells a peer that the rich document was replaced while the text stayed
// the same (a new text comes with PeerText); it asks for the document with
// CM_RICHDOCUMENT.
constexpr unsigned PeerRichText = ui::PeerCustom;

class TRichEditViewer : public ui::TMemo {
  UI_CLASS(TRichEditViewer)
 public:
  TRichEditViewer();
  ~TRichEditViewer() override;

  // Switches between a rich edit window and a plain edit window (the window
  // is re-created); on at creation.
  bool UseRichEdit() const { return FUseRichEdit; }
  void SetUseRichEdit(bool useRichEdit);

  // Loads text: in rich mode as rich text, or, when the control rejects it,
  // as plain text; returns the error of the last stream (0: loaded). In
  // plain mode the text becomes the memo's text and the result is 0.
  int SetRTFText(const std::string& value);

  // The rich text shown; null while the memo shows plain text.
  const ui::richtext::RichDocument* Document() const { return FDocument ? &*FDocument : nullptr; }
  // The target of the link at a point of the client area; empty when none.
  std::string LinkAt(ui::TPoint point) const;
  // A link was clicked (by a peer that finds links itself): opens the target
  // through the shell with the viewer as parent window.
  void LinkClickedByUser(const std::string& target);

  // How far the rich text is scrolled up, in pixels, within 0..ContentHeight
  // less the visible height.
  int ScrollTop() const { return FScrollTop; }
  void SetScrollTop(int scrollTop);
  int ContentHeight() const;

  void PaintWindow(ui::PaintDevice& device) override;
  void WndProc(ui::TMessage& message) override;
  void MouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override;

 protected:
  void CreateParams(ui::TCreateParams& params) override;
  void CreateWnd() override;
  void TextChanged() override;
  void FontChanged() override;
  void BoundsChanged() override;
  void KeyDown(ui::WORD& key, ui::TShiftState shift) override;

 private:
  // The write-only RTFText property of scripts.
  void SetRTFTextProperty(const std::string& value) { SetRTFText(value); }
  bool RichWindow() const { return FUseRichEdit && HandleAllocated(); }
  ui::LRESULT StreamIn(ui::WPARAM format, EDITSTREAM& stream);
  void ShowDocument(std::optional<ui::richtext::RichDocument> document, const std::string& text);
  ui::TRect TextRect() const;
  const ui::richtext::RichTextLayout& Layout() const;

  bool FUseRichEdit = true;
  // This viewer holds a reference on the rich edit library.
  bool FRichEditLoaded = false;
  ui::DWORD FEventMask = 0;
  std::optional<ui::richtext::RichDocument> FDocument;
  bool FShowingDocument = false;
  mutable std::unique_ptr<ui::richtext::RichTextLayout> FLayout;
  int FScrollTop = 0;
};

}  // namespace controls
