// TApplication: the message loop, activation of forms, message boxes and
// the exception box.
#include "ui/Application.h"

#include <algorithm>

#include "ui/Dialogs.h"
#include "ui/HandleTable.h"
#include "ui/Input.h"
#include "ui/MessageQueue.h"
#include "ui/Timers.h"
#include "ui/Widgetset.h"
#include "ui/WindowApi.h"

namespace ui {

// Runs the process's message handling and keeps the record of its forms. ProcessOneMessage does
// one piece of work at a time, posted messages before platform events before timers, and Run,
// HandleMessage and ProcessMessages are built on it. FActivationOrder, kept by SetActiveForm and
// FormGoing, decides which form takes over when the active one hides and which forms
// DisableTaskWindows can reach. The application window is made on the first Handle call and sends
// its messages back here, through the hooks.
std::string ExceptionBoxText(const std::string& message) {
  if (message.empty() || static_cast<unsigned char>(message.back()) <= '.') return message;
  return message + ".";
}

// The application's own window: never shown, it receives what Windows sends
// the application window (minimize, restore) and passes it to the hooks.
class TApplicationWindow : public TWinControl {
 public:
  explicit TApplicationWindow(TApplication& application) : Owner(application) {}
  void WndProc(TMessage& message) override { Owner.ApplicationWindowProc(message); }
  void DefaultWindowProc(TMessage& message) { TWinControl::WndProc(message); }

 protected:
  bool IsTopLevelWindow() const override { return true; }
  bool NeedsPeer() const override { return false; }

 private:
  TApplication& Owner;
};

TApplication::TApplication() = default;

TApplication::~TApplication() {
  // Done in the body, while the object is still a TApplication: from the base destructor the
  // Notification override would no longer be reached.
  DestroyComponents();
  FWindow.reset();
}

void TApplication::SetTitle(const std::string& title) {
  if (title == FTitle) return;
  FTitle = title;
  if (WidgetsetInstalled()) CurrentWidgetset().ApplicationChanged();
}

HWND TApplication::Handle() {
  if (!FWindow) FWindow = std::make_unique<TApplicationWindow>(*this);
  return FWindow->Handle();
}

void TApplication::ApplicationWindowProc(TMessage& message) {
  for (std::size_t i = 0; i < FHooks.size(); ++i)
    if (FHooks[i].second(message)) return;
  if (message.Msg == WM_SYSCOMMAND) {
    // The system uses the low four bits of this parameter for itself, so they are masked off
    // before comparing. Other commands end here without default handling.
    if ((message.WParam & 0xFFF0) == SC_MINIMIZE) Minimize();
    else if ((message.WParam & 0xFFF0) == SC_RESTORE) Restore();
    return;
  }
  FWindow->DefaultWindowProc(message);
}

int TApplication::HookMainWindow(std::function<bool(TMessage& message)> hook) {
  // A running number rather than a position, so removing one hook leaves the other ids valid.
  int id = FNextHookId++;
  FHooks.emplace_back(id, std::move(hook));
  return id;
}

void TApplication::UnhookMainWindow(int id) {
  std::erase_if(FHooks, [id](const auto& hook) { return hook.first == id; });
}

void TApplication::Minimize() {
  if (FMinimized) return;
  // Set before the message goes out, so a hook that sees WM_WINDOWPOSCHANGED already reads the new
  // state from Minimized().
  FMinimized = true;
  CurrentWidgetset().ApplicationChanged();
  SendMessage(Handle(), WM_WINDOWPOSCHANGED, 0, 0);
}

void TApplication::Restore() {
  if (!FMinimized) return;
  FMinimized = false;
  CurrentWidgetset().ApplicationChanged();
  SendMessage(Handle(), WM_WINDOWPOSCHANGED, 0, 0);
}

void TApplication::SetActiveForm(TCustomForm* form) {
  if (form == FActiveForm) return;
  TCustomForm* old = FActiveForm;
  // Changed before either form is told, so handlers run by SetActive already see the new active
  // form.
  FActiveForm = form;
  if (old) old->SetActive(false);
  if (form) {
    // Erasing first moves the form to the end and keeps it in the list only once.
    std::erase(FActivationOrder, form);
    FActivationOrder.push_back(form);
    // The form may have been hidden or activated another by its handlers.
    if (FActiveForm == form) form->SetActive(true);
  }
}

void TApplication::FormHidden(TCustomForm& form) {
  if (FActiveForm != &form) return;
  // Latest first: with A, B, C activated in that order, C hiding and B disabled, A becomes active.
  for (auto it = FActivationOrder.rbegin(); it != FActivationOrder.rend(); ++it) {
    TCustomForm* candidate = *it;
    if (candidate != &form && candidate->Visible() && candidate->WindowEnabled()) {
      SetActiveForm(candidate);
      return;
    }
  }
  SetActiveForm(nullptr);
}

void TApplication::FormGoing(TCustomForm& form) {
  std::erase(FActivationOrder, &form);
  // Only the pointers are cleared: a form on its way out gets no SetActive call, and no successor
  // is chosen here.
  if (FActiveForm == &form) FActiveForm = nullptr;
  if (FMainForm == &form) FMainForm = nullptr;
}

std::vector<TCustomForm*> TApplication::DisableTaskWindows(TCustomForm* except) {
  std::vector<TCustomForm*> disabled;
  // Only forms that have been active at some time are in this list. Those already disabled are
  // left out of the result, so with nested calls each EnableTaskWindows gives back just what its
  // own call took.
  for (TCustomForm* form : FActivationOrder)
    if (form != except && form->Visible() && form->WindowEnabled()) {
      form->SetWindowDisabled(true);
      disabled.push_back(form);
    }
  return disabled;
}

void TApplication::EnableTaskWindows(const std::vector<TCustomForm*>& forms) {
  // A form may have been destroyed since it was disabled. Its pointer is only compared until it is
  // found in FActivationOrder, from which FormGoing removes forms.
  for (TCustomForm* form : forms)
    if (std::find(FActivationOrder.begin(), FActivationOrder.end(), form) != FActivationOrder.end())
      form->SetWindowDisabled(false);
}

void TApplication::Notification(TComponent& component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove)
    if (TCustomForm* form = dynamic_cast<TCustomForm*>(&component)) FormGoing(*form);
}

bool TApplication::ProcessOneMessage() {
  if (std::optional<PostedMessage> message = TakePostedMessage()) {
    // The window may have gone since the message was posted. The message is then dropped but still
    // counts as work done, so ProcessMessages carries on with the next.
    if (FindControl(message->Window)) Guarded([&] { SendMessage(message->Window, message->Msg, message->WParam, message->LParam); });
    return true;
  }
  if (CurrentWidgetset().ProcessPlatformEvents()) return true;
  bool fired = false;
  Guarded([&] { fired = FireDueTimer(); });
  return fired;
}

void TApplication::ProcessMessages() {
  while (ProcessOneMessage()) {
  }
}

void TApplication::HandleMessage() {
  // Once terminated there must be no wait, or Run could block before it tests the flag again.
  if (ProcessOneMessage() || FTerminated) return;
  CurrentWidgetset().WaitForPlatformEvents(TimeToNextTimer().value_or(INFINITE));
}

void TApplication::Run() {
  if (FMainForm && FShowMainForm) FMainForm->Show();
  while (!FTerminated) HandleMessage();
}

void TApplication::Terminate() { FTerminated = true; }

int TApplication::MessageBox(const std::string& text, const std::string& caption, UINT flags) {
  // A form without a window yet is not asked for its handle; the box then has no owner.
  HWND owner = FActiveForm && FActiveForm->HandleAllocated() ? FActiveForm->Handle() : 0;
  return ui::MessageBox(owner, text, caption.empty() ? FTitle : caption, flags);
}

void TApplication::HandleException(std::exception_ptr exception) {
  // Rethrown only to sort it by type. Handlers are tried in order, so EAbort has to stay ahead of
  // the general ones to remain silent.
  try {
    std::rethrow_exception(exception);
  } catch (const EAbort&) {
  } catch (const std::exception& e) {
    if (OnException) OnException(exception);
    else ShowException(e);
  } catch (...) {
    if (OnException) OnException(exception);
    else ShowException(std::runtime_error("Unknown exception"));
  }
}

void TApplication::ShowException(const std::exception& exception) {
  MessageBox(ExceptionBoxText(exception.what()), FTitle, MB_OK | MB_ICONSTOP);
}

namespace {
std::unique_ptr<TApplication> Instance;
// True only around Instance.reset(), so forms destroyed just before it still find the application.
bool Resetting = false;
}  // namespace

TApplication& Application() {
  if (!Instance) Instance = std::make_unique<TApplication>();
  return *Instance;
}

TApplication* ApplicationIfExists() { return Resetting ? nullptr : Instance.get(); }

void ResetApplication() {
  if (!Instance) return;
  // Forms go first, while the application object still answers them.
  Instance->DestroyComponents();
  Resetting = true;
  Instance.reset();
  Resetting = false;
  // Timers and posted messages live outside the application object and would otherwise carry over
  // to the next one.
  ResetTimers();
  ClearPostedMessages();
}

}  // namespace ui
