// TControl and TWinControl, the model of every visible element: parent and
// children, bounds and alignment, visibility, enablement, caption, font and
// colour (each inheritable from the parent), tab order and focus, hints,
// mouse and key events, and for windowed controls a handle from the
// framework's table, a widgetset peer that mirrors the state, the window
// class and styles the control would have on Windows, and a WndProc that
// receives its messages. TGraphicControl and TCustomControl paint through a
// TCanvas. The model holds every value; a peer is told after each change.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/Component.h"
#include "ui/Messages.h"
#include "ui/graphics/Canvas.h"
#include "ui/graphics/Color.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/Types.h"
#include "ui/peer/ControlPeer.h"

namespace ui {

class TControl;
class TWinControl;
class TCustomForm;
class PaintDevice;

// A call that the control's state does not allow ("Cannot focus a disabled or
// invisible window", "Control 'X' has no parent window").
class EInvalidOperation : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TShiftStateFlag { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateFlag>;
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

using TMouseEvent = std::function<void(TObject* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(TObject* sender, TShiftState shift, int x, int y)>;
using TKeyEvent = std::function<void(TObject* sender, WORD& key, TShiftState shift)>;
using TKeyPressEvent = std::function<void(TObject* sender, char& key)>;

// What CreateParams fills in: the window class and styles of the control's
// window on Windows. Widgetsets pick their native widget from them.
struct TCreateParams {
  std::string Caption;
  DWORD Style = 0;
  DWORD ExStyle = 0;
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;
  HWND WndParent = 0;  // parent window, or for a top-level window its owner window
  std::string WinClassName;
};

// What CM_HINTSHOW carries; a control may change the text and the place or
// answer non-zero to show no hint.
struct THintInfo {
  TControl* HintControl = nullptr;
  TPoint CursorPos;      // client coordinates of HintControl
  TRect CursorRect;      // the hint goes when the cursor leaves this rectangle
  TPoint HintPos;        // screen position of the hint window
  std::string HintStr;
};

class TControl : public TComponent {
  UI_CLASS(TControl)
 public:
  TControl();
  ~TControl() override;

  TWinControl* Parent() const { return FParent; }
  virtual void SetParent(TWinControl* parent);

  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetLeft(int left) { SetBounds(left, FTop, FWidth, FHeight); }
  void SetTop(int top) { SetBounds(FLeft, top, FWidth, FHeight); }
  void SetWidth(int width) { SetBounds(FLeft, FTop, width, FHeight); }
  void SetHeight(int height) { SetBounds(FLeft, FTop, FWidth, height); }
  virtual void SetBounds(int left, int top, int width, int height);
  TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
  void SetBoundsRect(const TRect& rect) { SetBounds(rect.Left, rect.Top, rect.Width(), rect.Height()); }
  // The area children and painting use, in the control's own coordinates.
  virtual TRect ClientRect() const;
  int ClientWidth() const { return ClientRect().Width(); }
  int ClientHeight() const { return ClientRect().Height(); }
  // Sets the outer size so that the client area gets this size.
  void SetClientWidth(int width);
  void SetClientHeight(int height);
  TPoint ClientOrigin() const;  // screen position of the client area's top-left corner
  TPoint ClientToScreen(TPoint point) const;
  TPoint ScreenToClient(TPoint point) const;

  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign align);

  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible and so are all its parents, up to a shown top-level window.
  virtual bool Showing() const;
  bool Enabled() const { return FEnabled; }
  virtual void SetEnabled(bool enabled);

  // Caption and Text are the same window text.
  const std::string& Caption() const { return FText; }
  void SetCaption(const std::string& caption) { SetText(caption); }
  const std::string& Text() const { return FText; }
  void SetText(const std::string& text);

  TFont& Font() { return FFont; }
  const TFont& Font() const { return FFont; }
  void SetFont(const TFont& font) { FFont.Assign(font); }
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool parentFont);
  TColor Color() const { return FColor; }
  void SetColor(TColor color);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool parentColor);

  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& hint) { FHint = hint; }
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool showHint);
  bool ParentShowHint() const { return FParentShowHint; }
  void SetParentShowHint(bool parentShowHint);
  // The hint to show at point (client coordinates), after CM_HINTSHOW; false
  // when hints are off for the control, its hint is empty or it refused.
  bool GetHintInfo(TPoint point, THintInfo& info);

  // Sends a message to the control's WndProc and returns the result.
  LRESULT Perform(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
  virtual void WndProc(TMessage& message);

  virtual void Invalidate();
  // Paints invalid areas now.
  virtual void Update();
  void Repaint() { Invalidate(); Update(); }
  void Refresh() { Repaint(); }
  void BringToFront();
  void SendToBack();

  // Fires OnClick, as a user's click does.
  virtual void Click();
  virtual void DblClick();
  // Scales the control by m / d where it stands: its size, its font unless
  // ParentFont, and (a windowed control) everything inside it as
  // ChangeScale does.
  virtual void ScaleBy(int m, int d);

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;

  // Mouse input, in client coordinates (called by the input functions).
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);

 protected:
  // Default message handling at the end of every WndProc chain.
  virtual void DefaultHandler(TMessage& message);
  virtual void BoundsChanged() {}
  virtual void TextChanged() {}
  // After TextChanged: the window shows the new text (a windowed control
  // tells its peer).
  virtual void WindowTextChanged() {}
  virtual void VisibleChanged();
  virtual void EnabledChanged();
  virtual void FontChanged();
  virtual void ColorChanged();
  void RequestAlign();
  // The parent's font and colour pass on to children that follow them.
  void ParentFontChanged();
  void ParentColorChanged();
  void ParentShowHintChanged();
  // Scales every edge by m / d, so that neighbours keep their scaled
  // distances, and the font unless ParentFont; a windowed control scales its
  // children first.
  virtual void ChangeScale(int m, int d);

  // Set while the control updates its font from its parent, so the font's
  // change does not count as the control's own.
  bool FUpdatingParentFont = false;
  bool FMouseClicked = false;
  // Mouse clicks (button up inside after down) fire Click; button controls,
  // lists and combo boxes make their clicks themselves.
  bool FClickEvents = true;
  // A windowed control that takes the focus when clicked (buttons, edits, lists).
  bool FFocusOnClick = false;

 private:
  friend class TWinControl;
  void FontAttributeChanged();

  TWinControl* FParent = nullptr;
  int FLeft = 0;
  int FTop = 0;
  int FWidth = 0;
  int FHeight = 0;
  TAlign FAlign = alNone;
  bool FVisible = true;
  bool FEnabled = true;
  std::string FText;
  TFont FFont;
  bool FParentFont = true;
  TColor FColor = clWindow;
  bool FParentColor = true;
  std::string FHint;
  bool FShowHint = false;
  bool FParentShowHint = true;
};

class TWinControl : public TControl {
  UI_CLASS(TWinControl)
 public:
  TWinControl();
  ~TWinControl() override;

  int ControlCount() const { return static_cast<int>(FControls.size()); }
  // Children in z-order, bottom first.
  TControl& Controls(int index) const { return *FControls.at(static_cast<std::size_t>(index)); }
  bool ContainsControl(const TControl& control) const;

  // The handle: allocated on demand with a peer from the installed widgetset.
  HWND Handle();
  bool HandleAllocated() const { return FHandle != 0; }
  void HandleNeeded();
  // Destroys the window (its children's first) and makes it anew if it was there.
  void RecreateWnd();
  void DestroyHandle();
  ControlPeer* Peer() const { return FPeer.get(); }
  // The window's own state, which ShowWindow and EnableWindow change without
  // touching Visible and Enabled; peers show and enable the native widget by these.
  bool WindowVisible() const { return Visible() && !FWindowHidden; }
  bool WindowEnabled() const { return Enabled() && !FWindowDisabled; }
  void SetWindowHidden(bool hidden);
  void SetWindowDisabled(bool disabled);
  // What the control's window would be created with.
  TCreateParams GetCreateParams();

  int TabOrder() const;
  void SetTabOrder(int tabOrder);
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool tabStop);
  virtual bool CanFocus() const;
  bool Focused() const;
  virtual void SetFocus();
  // The windowed children and their windowed children, depth first, each
  // level in tab order.
  std::vector<TWinControl*> GetTabOrderList() const;
  // The next (or previous) control after current in the tab order list that
  // can take the focus, a tab stop when checkTabStop, a direct child when
  // checkParent; wraps around; null when none.
  TWinControl* FindNextControl(TWinControl* current, bool goForward, bool checkTabStop, bool checkParent) const;
  void SelectNext(TWinControl* current, bool goForward, bool checkTabStop);

  // Sends message to every child, stopping at the first non-zero result.
  void Broadcast(TMessage& message);

  void DisableAlign() { ++FAlignLevel; }
  void EnableAlign();
  void Realign() { AlignControls(); }

  // Scales the children (every edge, and their own fonts) by m / d, the
  // control itself staying as it is.
  void ScaleControls(int m, int d);
  void ScaleBy(int m, int d) override;
  void SetBounds(int left, int top, int width, int height) override;
  TRect ClientRect() const override;
  bool Showing() const override;
  // The keyboard-cue state of the window (UISF_HIDEFOCUS, UISF_HIDEACCEL), as WM_QUERYUISTATE answers.
  WORD UIState() const { return FUIState; }
  void WndProc(TMessage& message) override;
  void Invalidate() override;
  void Update() override;

  // Paints the control's window content (not its windowed children) on
  // device, whose origin is the control's client (0, 0): the control's own
  // face where the model draws it, then its graphic children.
  virtual void PaintWindow(PaintDevice& device);
  // Paints the visible graphic children in z-order on device.
  void PaintControls(PaintDevice& device);
  // The child at point (client coordinates), graphic ones included; null when none.
  TControl* ControlAtPos(TPoint point, bool allowDisabled) const;

  TKeyEvent OnKeyDown;
  TKeyPressEvent OnKeyPress;
  TKeyEvent OnKeyUp;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;

  // Key input, as the focused control receives it (called by the input functions).
  virtual void KeyDown(WORD& key, TShiftState shift);
  virtual void KeyPress(char& key);
  virtual void KeyUp(WORD& key, TShiftState shift);

 protected:
  virtual void CreateParams(TCreateParams& params);
  // Makes the peer and pushes all state into it.
  virtual void CreateWnd();
  virtual void DestroyWnd();
  // The non-client border, by side (Left = width of the left border...):
  // the window's client area is the bounds less these.
  virtual TRect NonClientInsets() const { return {}; }
  // The part of the client area aligned children fill (less bevels, margins).
  virtual TRect AdjustClientRect(TRect rect) const { return rect; }
  virtual void AlignControls();
  void VisibleChanged() override;
  void EnabledChanged() override;
  void FontChanged() override;
  void ColorChanged() override;
  void ChangeScale(int m, int d) override;
  void WindowTextChanged() override;
  void DefaultHandler(TMessage& message) override;
  virtual void DoEnter();
  virtual void DoExit();
  // Tells the peer (if any) of a change of the model's state.
  void PeerChanged(unsigned what);
  // Sends msg to every child.
  void Broadcast(UINT msg);
  // A window without parent that is no form (the application window).
  virtual bool IsTopLevelWindow() const;
  // False for windows no widgetset shows (the application window).
  virtual bool NeedsPeer() const { return true; }
  // Called when Showing may have changed: creates the handle when shown.
  void UpdateShowing();

  // While the peer hands the user's text to the model: that text, which its
  // widget shows already. A different text (an OnChange handler's) is told.
  std::optional<std::string> FTextInPeer;

 private:
  friend class TControl;
  friend class TCustomForm;
  void InsertControl(TControl& control);
  void RemoveControl(TControl& control);
  void DestroyChildHandles();

  std::vector<TControl*> FControls;
  std::vector<TWinControl*> FTabList;
  HWND FHandle = 0;
  std::unique_ptr<ControlPeer> FPeer;
  bool FTabStop = false;
  int FAlignLevel = 0;
  bool FAligning = false;
  bool FShowingCache = false;
  WORD FUIState = 0;
  bool FWindowHidden = false;
  bool FWindowDisabled = false;
};

class TGraphicControl : public TControl {
  UI_CLASS(TGraphicControl)
 public:
  TGraphicControl();
  ~TGraphicControl() override;
  // Measures at any time; draws only while painting.
  TCanvas& Canvas() { return *FCanvas; }
  // Paints the control on device, whose origin is the control's (0, 0).
  void PaintTo(PaintDevice& device);

 protected:
  virtual void Paint() {}

 private:
  std::unique_ptr<TCanvas> FCanvas;
};

class TCustomControl : public TWinControl {
  UI_CLASS(TCustomControl)
 public:
  TCustomControl();
  ~TCustomControl() override;
  TCanvas& Canvas() { return *FCanvas; }
  void PaintWindow(PaintDevice& device) override;

 protected:
  virtual void Paint() {}

 private:
  std::unique_ptr<TCanvas> FCanvas;
};

// The form that contains control (the control itself when it is a form); null when none.
TCustomForm* GetParentForm(const TControl& control);
// The control that owns this window handle; null for an unknown or freed handle.
TWinControl* FindControl(HWND handle);
// The control holding the keyboard focus; null when none.
TWinControl* FocusedControl();
// The accelerator character of a caption: the one after a single "&" (upper-cased), or 0.
char GetAccelChar(const std::string& caption);
// True when ch (any case) is the accelerator of caption.
bool IsAccel(char ch, const std::string& caption);
// "&&" becomes "&", other "&" go (the text a caption shows).
std::string StripHotkey(const std::string& caption);

}  // namespace ui
