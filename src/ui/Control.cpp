// TControl: bounds, visibility, text, font and colour inheritance, hints and
// the mouse messages every control receives.
#include "ui/Control.h"

#include "ui/Forms.h"
#include "ui/Input.h"
#include "ui/graphics/MulDiv.h"

namespace ui {

// Gives controls their common state and turns messages into events. A typical setter stores the
// value and calls a Changed method, which performs a CM_ message on the control itself and asks
// for a repaint; the base Invalidate passes that request to the parent. Perform runs WndProc at
// once, where mouse messages become calls such as MouseDown and Click, and what is left falls to
// DefaultHandler. Font, colour and hint setting follow the parent while their flag is set, and
// giving the control its own value clears that flag.
TControl::TControl() {
  FFont.OnChange = [this] { FontAttributeChanged(); };
}

TControl::~TControl() {
  // A capture left in place would keep pointing at the freed control.
  if (GetCaptureControl() == this) SetCaptureControl(nullptr);
  if (FParent) FParent->RemoveControl(*this);
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == FParent) return;
  // Walks from the new parent up to the root, so a descendant is refused as well as the control
  // itself. A cycle would make upward walks such as ClientOrigin endless. The test precedes the
  // removal, so a throw leaves the old parent in place.
  for (TControl* p = parent; p; p = p->FParent)
    if (p == this) throw EInvalidOperation("A control cannot have itself as its parent");
  if (FParent) FParent->RemoveControl(*this);
  if (parent) parent->InsertControl(*this);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  // Compared after clamping, so a width of -5 on a control of width 0 is no change. Stopping here
  // also keeps an alignment pass that arrives at the same bounds from asking for another one.
  if (left == FLeft && top == FTop && width == FWidth && height == FHeight) return;
  bool graphic = dynamic_cast<TWinControl*>(this) == nullptr;
  if (graphic) Invalidate();
  FLeft = left;
  FTop = top;
  FWidth = width;
  FHeight = height;
  BoundsChanged();
  if (graphic) Invalidate();
  if (FAlign != alNone) RequestAlign();
}

TRect TControl::ClientRect() const { return {0, 0, FWidth, FHeight}; }

namespace {

// Right and Bottom carry the total non-client width and height, not edges. A window 200 wide with
// a client width of 184 gives Right 16, so SetClientWidth(300) sets a width of 316. A control
// without a window gives zeros, as its client area is its whole area.
TRect InsetsOf(const TControl& control) {
  if (const TWinControl* windowed = dynamic_cast<const TWinControl*>(&control)) {
    TRect client = windowed->ClientRect();
    // The left and top insets are what ClientOrigin needs; the client size gives the rest.
    return {0, 0, control.Width() - client.Width(), control.Height() - client.Height()};
  }
  return {};
}

}  // namespace

void TControl::SetClientWidth(int width) { SetWidth(width + InsetsOf(*this).Right); }
void TControl::SetClientHeight(int height) { SetHeight(height + InsetsOf(*this).Bottom); }

// Adds up positions and insets along the parent chain; a control without a parent takes Left and
// Top as screen coordinates. A form at (100, 100) with insets 4 and 24 has its origin at (104,
// 124), and a label at (10, 20) on it gets (114, 144).
TPoint TControl::ClientOrigin() const {
  TPoint origin{FLeft, FTop};
  if (FParent) {
    TPoint parentOrigin = FParent->ClientOrigin();
    origin = {parentOrigin.X + FLeft, parentOrigin.Y + FTop};
  }
  if (const TWinControl* windowed = dynamic_cast<const TWinControl*>(this)) {
    TRect insets = windowed->NonClientInsets();
    origin.X += insets.Left;
    origin.Y += insets.Top;
  }
  return origin;
}

TPoint TControl::ClientToScreen(TPoint point) const {
  TPoint origin = ClientOrigin();
  return {point.X + origin.X, point.Y + origin.Y};
}

TPoint TControl::ScreenToClient(TPoint point) const {
  TPoint origin = ClientOrigin();
  return {point.X - origin.X, point.Y - origin.Y};
}

void TControl::SetAlign(TAlign align) {
  if (align == FAlign) return;
  FAlign = align;
  // Asked for even when the new value is alNone, since the siblings may have to take up the space
  // given back.
  RequestAlign();
}

void TControl::RequestAlign() {
  if (FParent) FParent->AlignControls();
}

void TControl::SetVisible(bool visible) {
  if (visible == FVisible) return;
  FVisible = visible;
  VisibleChanged();
}

// By this rule a control without a parent is not showing, whatever its Visible says.
bool TControl::Showing() const { return FVisible && FParent && FParent->Showing(); }

void TControl::VisibleChanged() {
  Perform(CM_VISIBLECHANGED, FVisible ? 1 : 0);
  if (FParent) {
    if (!FVisible)
      if (TCustomForm* form = GetParentForm(*this)) form->DefocusControl(*this, false);
    FParent->AlignControls();
    // Calls the parent directly because the control's own Invalidate does nothing once FVisible is
    // false, and the place it leaves must be repainted.
    FParent->Invalidate();
  }
}

void TControl::SetEnabled(bool enabled) {
  if (enabled == FEnabled) return;
  FEnabled = enabled;
  EnabledChanged();
}

void TControl::EnabledChanged() {
  Perform(CM_ENABLEDCHANGED);
  // GetParentForm returns the form itself when a parentless form is disabled; that case is left
  // out.
  if (!FEnabled)
    if (TCustomForm* form = GetParentForm(*this); form && form != this) form->DefocusControl(*this, false);
  Invalidate();
}

void TControl::SetText(const std::string& text) {
  if (text == FText) return;
  // Stored before the notifications, so their handlers already read the new text.
  FText = text;
  Perform(CM_TEXTCHANGED);
  TextChanged();
  WindowTextChanged();
  Invalidate();
}

void TControl::FontAttributeChanged() {
  if (!FUpdatingParentFont) FParentFont = false;
  FontChanged();
}

void TControl::FontChanged() {
  Perform(CM_FONTCHANGED);
  Invalidate();
}

void TControl::SetParentFont(bool parentFont) {
  if (parentFont == FParentFont) return;
  FParentFont = parentFont;
  if (parentFont) ParentFontChanged();
}

void TControl::ParentFontChanged() {
  if (!FParentFont || !FParent) return;
  // The assignment reports back through FFont.OnChange. Without the flag FontAttributeChanged
  // would take it for a font of the control's own and clear FParentFont, ending the inheritance at
  // the first update.
  FUpdatingParentFont = true;
  FFont.Assign(FParent->Font());
  FUpdatingParentFont = false;
}

void TControl::SetColor(TColor color) {
  // Setting the very colour the control inherits still goes through, because it makes that colour
  // its own and clears FParentColor.
  if (color == FColor && !FParentColor) return;
  FColor = color;
  FParentColor = false;
  ColorChanged();
}

void TControl::ColorChanged() {
  Perform(CM_COLORCHANGED);
  Invalidate();
}

void TControl::SetParentColor(bool parentColor) {
  if (parentColor == FParentColor) return;
  FParentColor = parentColor;
  if (parentColor) ParentColorChanged();
}

void TControl::ParentColorChanged() {
  if (!FParentColor || !FParent) return;
  if (FColor == FParent->Color()) return;
  // Written directly, since SetColor would clear FParentColor and cut the control off from later
  // changes of the parent.
  FColor = FParent->Color();
  ColorChanged();
}

void TControl::SetShowHint(bool showHint) {
  FShowHint = showHint;
  FParentShowHint = false;
}

void TControl::SetParentShowHint(bool parentShowHint) {
  FParentShowHint = parentShowHint;
  if (parentShowHint) ParentShowHintChanged();
}

void TControl::ParentShowHintChanged() {
  if (FParentShowHint && FParent) FShowHint = FParent->ShowHint();
}

// Takes a point in client coordinates and proposes a hint 16 pixels below it on the screen: (10,
// 5) with the client origin at (200, 100) gives (210, 121). CM_HINTSHOW carries a pointer to info,
// so a handler may alter the proposal, or refuse it with a nonzero result.
bool TControl::GetHintInfo(TPoint point, THintInfo& info) {
  if (!FShowHint || FHint.empty()) return false;
  info = THintInfo{};
  info.HintControl = this;
  info.CursorPos = point;
  info.CursorRect = ClientRect();
  TPoint below = ClientToScreen({point.X, point.Y + 16});
  info.HintPos = below;
  info.HintStr = FHint;
  return Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)) == 0;
}

LRESULT TControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam) {
  // The result starts at 0, so a message nobody answers returns 0; GetHintInfo reads that as
  // consent.
  TMessage message{msg, wParam, lParam, 0};
  WndProc(message);
  return message.Result;
}

namespace {

TShiftState MouseShift(WPARAM keys) {
  TShiftState shift;
  if (keys & MK_SHIFT) shift.Include(ssShift);
  if (keys & MK_CONTROL) shift.Include(ssCtrl);
  if (keys & MK_LBUTTON) shift.Include(ssLeft);
  if (keys & MK_RBUTTON) shift.Include(ssRight);
  if (keys & MK_MBUTTON) shift.Include(ssMiddle);
  return shift;
}

// The 16-bit halves are signed: a pointer dragged left of a capturing control may give 0xFFFB,
// which must read as -5 and not 65531.
int MouseX(LPARAM lParam) { return static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(lParam))); }
int MouseY(LPARAM lParam) { return static_cast<std::int16_t>(HIWORD(static_cast<std::uintptr_t>(lParam))); }

}  // namespace

void TControl::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      TMouseButton button = message.Msg == WM_RBUTTONDOWN ? mbRight : message.Msg == WM_MBUTTONDOWN ? mbMiddle : mbLeft;
      TShiftState shift = MouseShift(message.WParam) + KeyboardShiftState();
      // Focus moves before the mouse events fire, so their handlers find the control focused
      // already.
      if (FFocusOnClick && button == mbLeft)
        if (TWinControl* self = dynamic_cast<TWinControl*>(this); self && self->CanFocus() && !self->Focused())
          self->SetFocus();
      if (message.Msg == WM_LBUTTONDBLCLK) {
        shift.Include(ssDouble);
        DblClick();
      } else if (button == mbLeft) {
        // Only a single press arms the click. A double-click arrives as down, up, double-click,
        // up, so it gives one Click and one DblClick, and the last release fires no second Click.
        FMouseClicked = true;
      }
      MouseDown(button, shift, MouseX(message.LParam), MouseY(message.LParam));
      return;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
      TMouseButton button = message.Msg == WM_RBUTTONUP ? mbRight : message.Msg == WM_MBUTTONUP ? mbMiddle : mbLeft;
      int x = MouseX(message.LParam);
      int y = MouseY(message.LParam);
      if (button == mbLeft && FMouseClicked) {
        // Disarmed before Click runs, so messages handled inside the handler cannot fire it again.
        // A release outside the client area also disarms, without a click.
        FMouseClicked = false;
        if (FClickEvents && PtInRect(ClientRect(), {x, y})) Click();
      }
      MouseUp(button, MouseShift(message.WParam) + KeyboardShiftState(), x, y);
      return;
    }
    case WM_MOUSEMOVE:
      MouseMove(MouseShift(message.WParam) + KeyboardShiftState(), MouseX(message.LParam), MouseY(message.LParam));
      return;
    // These three reach controls with a value of their own too; the methods called test the parent
    // flag and do nothing for them.
    case CM_PARENTFONTCHANGED:
      ParentFontChanged();
      return;
    case CM_PARENTCOLORCHANGED:
      ParentColorChanged();
      return;
    case CM_PARENTSHOWHINTCHANGED:
      ParentShowHintChanged();
      return;
    default:
      DefaultHandler(message);
  }
}

void TControl::DefaultHandler(TMessage& message) {
  switch (message.Msg) {
    case WM_GETTEXTLENGTH:
      message.Result = static_cast<LRESULT>(FText.size());
      return;
    case WM_GETTEXT: {
      // wParam: buffer size including the terminating NUL.
      char* buffer = reinterpret_cast<char*>(message.LParam);
      std::size_t size = message.WParam;
      // A size of 0 has to leave here, as size - 1 would wrap to a huge count.
      if (!buffer || size == 0) return;
      // One byte is kept for the NUL: "Button1" into a buffer of 5 copies "Butt" and returns 4.
      std::size_t n = std::min(size - 1, FText.size());
      FText.copy(buffer, n);
      buffer[n] = '\0';
      message.Result = static_cast<LRESULT>(n);
      return;
    }
    case WM_SETTEXT:
      SetText(message.LParam ? reinterpret_cast<const char*>(message.LParam) : "");
      message.Result = 1;
      return;
    default:
      return;
  }
}

void TControl::Invalidate() {
  if (FParent && FVisible) FParent->Invalidate();
}

void TControl::Update() {
  if (FParent) FParent->Update();
}

void TControl::BringToFront() {
  if (!FParent) return;
  std::erase(FParent->FControls, this);
  // The order of FControls is the stacking order, with the topmost control last. A windowed
  // control must also pass the change on to its peer.
  FParent->FControls.push_back(this);
  if (TWinControl* self = dynamic_cast<TWinControl*>(this)) self->PeerChanged(PeerZOrder);
  Invalidate();
}

void TControl::SendToBack() {
  if (!FParent) return;
  std::erase(FParent->FControls, this);
  FParent->FControls.insert(FParent->FControls.begin(), this);
  if (TWinControl* self = dynamic_cast<TWinControl*>(this)) self->PeerChanged(PeerZOrder);
  Invalidate();
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

// Scales the edges and takes the size from their difference, so touching controls stay in touch.
// At 3/2, Left 5 and Width 5 put the right edge at 15 whichever way 7.5 is rounded, just where a
// neighbour at Left 10 lands; scaling the width alone could leave a gap or an overlap.
void TControl::ChangeScale(int m, int d) {
  int x = MulDiv(FLeft, m, d);
  int y = MulDiv(FTop, m, d);
  int w = MulDiv(FLeft + FWidth, m, d) - x;
  int h = MulDiv(FTop + FHeight, m, d) - y;
  SetBounds(x, y, w, h);
  // An inherited font is left to the parent; setting its size here would count as a change of the
  // control's own and clear FParentFont.
  if (!FParentFont) FFont.SetSize(MulDiv(FFont.Size(), m, d));
}

// Unlike ChangeScale, this keeps Left and Top and scales only the size and the control's own font.
void TControl::ScaleBy(int m, int d) {
  if (m == d) return;
  SetBounds(FLeft, FTop, MulDiv(FWidth, m, d), MulDiv(FHeight, m, d));
  if (!FParentFont) FFont.SetSize(MulDiv(FFont.Size(), m, d));
}

// Climbs to the root of the parent chain, so a form placed inside another yields the outer one.
// The result is null when the root is not a form.
TCustomForm* GetParentForm(const TControl& control) {
  const TControl* top = &control;
  while (top->Parent()) top = top->Parent();
  return dynamic_cast<TCustomForm*>(const_cast<TControl*>(top));
}

// Returns the character after the first single '&', in upper case for ASCII letters, or 0 when
// there is none. "Save && E&xit" gives 'X'; an '&' at the very end marks nothing.
char GetAccelChar(const std::string& caption) {
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      // Steps over the second '&' of the pair, which would otherwise be read as marking the next
      // character.
      ++i;
      continue;
    }
    unsigned char c = static_cast<unsigned char>(caption[i + 1]);
    return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  }
  return 0;
}

bool IsAccel(char ch, const std::string& caption) {
  char accel = GetAccelChar(caption);
  // Without this test a ch of 0 would match a caption that has no accelerator.
  if (accel == 0) return false;
  unsigned char c = static_cast<unsigned char>(ch);
  return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c) == accel;
}

// Turns "Save && E&xit" into "Save & Exit": a pair becomes one '&', and a single one is dropped,
// also at the end.
std::string StripHotkey(const std::string& caption) {
  std::string result;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      if (i + 1 < caption.size() && caption[i + 1] == '&') {
        result += '&';
        ++i;
      }
      continue;
    }
    result += caption[i];
  }
  return result;
}

}  // namespace ui
