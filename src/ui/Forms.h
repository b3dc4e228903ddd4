// TForm: a top-level window with a border, a caption and a system menu. It
// tracks the focused control within it (ActiveControl), runs its own modal
// loop (ShowModal until ModalResult is set), asks before closing
// (OnCloseQuery, then OnClose with the close action), and handles the
// dialog keys: Tab and the arrows move the focus, Enter presses the default
// button, Esc the cancel button.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/Control.h"
#include "ui/WindowStyles.h"

namespace ui {

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TBorderStyle = TFormBorderStyle;  // of controls: bsNone or bsSingle
enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = TSet<TBorderIcon>;
enum TPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TFormStyle { fsNormal, fsStayOnTop };
enum TCloseAction { caNone, caHide, caFree, caMinimize };

using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;       // IDOK
constexpr TModalResult mrCancel = 2;   // IDCANCEL
constexpr TModalResult mrAbort = 3;    // IDABORT
constexpr TModalResult mrRetry = 4;    // IDRETRY
constexpr TModalResult mrIgnore = 5;   // IDIGNORE
constexpr TModalResult mrYes = 6;      // IDYES
constexpr TModalResult mrNo = 7;       // IDNO
constexpr TModalResult mrAll = 8;
constexpr TModalResult mrNoToAll = 9;
constexpr TModalResult mrYesToAll = 10;

using TCloseEvent = std::function<void(TObject* sender, TCloseAction& action)>;
using TCloseQueryEvent = std::function<void(TObject* sender, bool& canClose)>;

// An entry of a form's system menu; Id is the WM_SYSCOMMAND command.
struct TSystemMenuItem {
  UINT Flags = MF_STRING;
  UINT Id = 0;
  std::string Caption;
};

class TScrollingWinControl : public TWinControl {
  UI_CLASS(TScrollingWinControl)
};

class TCustomForm : public TScrollingWinControl {
  UI_CLASS(TCustomForm)
 public:
  TCustomForm();
  ~TCustomForm() override;

  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle style);
  TBorderIcons BorderIcons() const { return FBorderIcons; }
  void SetBorderIcons(TBorderIcons icons);
  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition position) { FPosition = position; }
  TWindowState WindowState() const { return FWindowState; }
  void SetWindowState(TWindowState state);
  TFormStyle FormStyle() const { return FFormStyle; }
  void SetFormStyle(TFormStyle style);
  bool KeyPreview() const { return FKeyPreview; }
  void SetKeyPreview(bool keyPreview) { FKeyPreview = keyPreview; }

  // The control with the focus while the form is active (kept while it is not).
  TWinControl* ActiveControl() const { return FActiveControl; }
  // Stores it and, when the form is active, moves the focus there;
  // EInvalidOperation when the control cannot take the focus on a shown form.
  void SetActiveControl(TWinControl* control);
  // Moves the focus to control within this form: OnExit up from the old
  // control to the common container, then OnEnter down to the new one.
  void SetFocusedControl(TWinControl* control);
  // The form is the application's active form.
  bool Active() const;
  // control is being hidden, disabled or removed: when it holds the focus,
  // the form keeps no focused control.
  void DefocusControl(TControl& control, bool removing);

  void SetVisible(bool visible) override;
  // OnResize follows a change of size.
  void SetBounds(int left, int top, int width, int height) override;
  bool Showing() const override;
  void SetFocus() override;

  // Shows the form and runs the application's loop until ModalResult is set
  // (or the application terminates: mrCancel), then hides it. Other forms are
  // disabled meanwhile. EInvalidOperation when the form is visible already.
  TModalResult ShowModal();
  bool Modal() const { return FModal; }
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult result) { FModalResult = result; }
  // A modal form gets mrCancel. Otherwise, if CloseQuery allows, OnClose gets
  // caHide and may change it: caHide hides, caMinimize minimizes, caFree
  // frees the form later (Release); the main form's closing terminates the
  // application.
  void Close();
  // OnCloseQuery's answer (true when there is no handler).
  virtual bool CloseQuery();
  // Frees the form once the messages being handled are done.
  void Release();

  TCanvas& Canvas() { return *FCanvas; }
  void PaintWindow(PaintDevice& device) override;

  // The standard commands of the border, then the ones appended.
  std::vector<TSystemMenuItem> SystemMenu() const;
  // AppendMenu on the form's system menu (MF_STRING or MF_SEPARATOR).
  void AppendSystemMenu(UINT flags, UINT id, const std::string& caption);

  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnPaint;
  TNotifyEvent OnResize;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;

  void WndProc(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  TRect NonClientInsets() const override;
  virtual void Paint();
  virtual void DoClose(TCloseAction& action);
  virtual void DoShow();
  virtual void DoHide();
  virtual void Activate();
  virtual void Deactivate();
  // Tab, arrows; the base then broadcasts to the controls (Enter/Esc buttons).
  virtual void DialogKey(TMessage& message);

 private:
  friend class TApplication;
  void ApplyPosition();
  void CloseModal();
  void SetActive(bool active);
  TWinControl* FFocusedControl = nullptr;

  TFormBorderStyle FBorderStyle = bsSizeable;
  TBorderIcons FBorderIcons{biSystemMenu, biMinimize, biMaximize};
  TPosition FPosition = poDesigned;
  TWindowState FWindowState = wsNormal;
  TFormStyle FFormStyle = fsNormal;
  bool FKeyPreview = false;
  TWinControl* FActiveControl = nullptr;
  bool FModal = false;
  TModalResult FModalResult = mrNone;
  bool FPositioned = false;
  bool FActive = false;
  std::unique_ptr<TCanvas> FCanvas;
  std::vector<TSystemMenuItem> FAppendedMenu;
};

class TForm : public TCustomForm {
  UI_CLASS(TForm)
};

}  // namespace ui
