// TApplication: the process's one application object. It owns the forms
// made with CreateForm (the first is the main form), runs the message loop
// (posted messages in order, platform input, timers), nested loops through
// HandleMessage and ProcessMessages, ends with Terminate, shows message boxes
// and the framework's exception box, and has a window of its own that Parts
// may hook (WM_WINDOWPOSCHANGED when it is minimized or restored).
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Forms.h"
#include "win/Abort.h"

namespace ui {

// The silent exception: ends an operation without any message. It is the
// engine's own, so that an abort raised below the framework (a cancelled
// disk question, a confirmed exit) is silent here too.
using win::EAbort;
using win::Abort;

// What the exception box says for message: a period is added unless the
// message is empty or ends with a character of code "." or lower.
std::string ExceptionBoxText(const std::string& message);

class TApplicationWindow;

class TApplication : public TComponent {
  UI_CLASS(TApplication)
 public:
  TApplication();
  ~TApplication() override;

  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& title);
  // The application's own window (hidden; owner of the forms by default).
  HWND Handle();

  // Creates a form owned by the application; the first one becomes the main form.
  template <class T, class... Args>
  T& CreateForm(Args&&... args) {
    T& form = TComponent::Create<T>(*this, std::forward<Args>(args)...);
    if (!FMainForm) FMainForm = &form;
    return form;
  }
  TCustomForm* MainForm() const { return FMainForm; }
  bool ShowMainForm() const { return FShowMainForm; }
  void SetShowMainForm(bool show) { FShowMainForm = show; }
  // The form that has the focus; null when none.
  TCustomForm* ActiveForm() const { return FActiveForm; }

  // Shows the main form (unless ShowMainForm is off) and handles messages
  // until Terminate.
  void Run();
  // Handles everything pending (posted messages, platform input, due
  // timers) without waiting.
  void ProcessMessages();
  // Handles one message, waiting for one when none is pending.
  void HandleMessage();
  void Terminate();
  bool Terminated() const { return FTerminated; }

  void Minimize();
  void Restore();
  bool Minimized() const { return FMinimized; }

  // A message box owned by the active form; an empty caption becomes the title.
  int MessageBox(const std::string& text, const std::string& caption, UINT flags);
  // Handles the exception being thrown (call inside a catch): OnException
  // when set, else the exception box; EAbort shows nothing.
  void HandleException(std::exception_ptr exception);
  // The exception box: ExceptionBoxText(what), stop icon, the title as caption.
  void ShowException(const std::exception& exception);
  std::function<void(std::exception_ptr exception)> OnException;

  // Hooks see every message of the application window first; a hook
  // returning true consumes it. Returns an id for UnhookMainWindow.
  int HookMainWindow(std::function<bool(TMessage& message)> hook);
  void UnhookMainWindow(int id);

  // Number of modal loops running.
  int ModalLevel() const { return FModalLevel; }

  // Makes form the active one (null: none): the old one is deactivated first.
  void SetActiveForm(TCustomForm* form);
  // Disables the visible, enabled forms other than except (their windows,
  // not their Enabled property); returns them for EnableTaskWindows.
  std::vector<TCustomForm*> DisableTaskWindows(TCustomForm* except);
  void EnableTaskWindows(const std::vector<TCustomForm*>& forms);

 private:
  friend class TCustomForm;
  friend class TApplicationWindow;
  friend void ResetApplication();
  void ApplicationWindowProc(TMessage& message);
  // A form is hidden or goes: another visible one becomes active.
  void FormHidden(TCustomForm& form);
  void FormGoing(TCustomForm& form);
  bool ProcessOneMessage();
  void Notification(TComponent& component, TOperation operation) override;

  std::string FTitle;
  TCustomForm* FMainForm = nullptr;
  TCustomForm* FActiveForm = nullptr;
  bool FShowMainForm = true;
  bool FTerminated = false;
  bool FMinimized = false;
  int FModalLevel = 0;
  std::unique_ptr<TApplicationWindow> FWindow;
  std::vector<std::pair<int, std::function<bool(TMessage&)>>> FHooks;
  // Forms in the order they were last activated, the latest last.
  std::vector<TCustomForm*> FActivationOrder;
  int FNextHookId = 1;
};

// The process's application object, made on first use.
TApplication& Application();
// The application object if one exists (during its destruction: null).
TApplication* ApplicationIfExists();
// Frees the application object (its forms first); the next Application()
// makes a fresh one. For tests and for the end of the program.
void ResetApplication();

}  // namespace ui
