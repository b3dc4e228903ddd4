// The peer of a rich edit window ("RichEdit20A", "RICHEDIT": the controls
// layer's rich text viewer): a read-only QTextBrowser that shows the
// viewer's rich document formatted, or its text when it has none. The hook
// between the two is a pair of messages:
// - CM_RICHDOCUMENT: the peer asks; lParam is a `const richtext::RichDocument**`
//   the control sets to its document (null in plain mode). The document must
//   live until the control tells the peer of a change (PeerText).
// - CM_RICHLINKCLICK: the user clicked a link; lParam is a `const std::string*`
//   with the link's target (UTF-8), which the control opens.
#pragma once

#include "ui/qt/QtControlPeer.h"

namespace ui {

inline constexpr const char* RichEdit20ClassName = "RichEdit20A";
inline constexpr const char* RichEdit10ClassName = "RICHEDIT";

class QtRichEditPeer : public QtWinControlPeer {
 public:
  explicit QtRichEditPeer(TWinControl& control);

 protected:
  void Apply(unsigned what) override;
  QPalette::ColorRole BackgroundRole() const override { return QPalette::Base; }

 private:
  void ApplyContent();
  void ApplyMemoState();
  void LinkClicked(const std::string& target);
};

}  // namespace ui
