// Message boxes, the folder browser and the open-file dialog: the widgetset
// shows them with the program's other windows disabled.
#include "ui/Dialogs.h"

#include "ui/Application.h"

namespace ui {

// Maps message box flags to button IDs and runs the three system dialogs through the current
// widgetset. Each dialog call goes through RunModal, which disables the program's windows, shows
// the dialog and then undoes this in a destructor. Results chosen by the user reach the caller's
// string only after confirmation.
std::vector<int> MessageBoxButtons(UINT flags) {
  switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    case MB_CANCELTRYCONTINUE: return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    default: return {IDOK};
  }
}

// The default-button bits count in steps of 0x100, so the shift gives a zero-based index. MB_YESNO
// with 0x100 gives index 1, IDNO; with 0x300 the index is 3, past the two buttons, and IDYES is
// returned.
int MessageBoxDefaultButton(UINT flags) {
  std::vector<int> buttons = MessageBoxButtons(flags);
  std::size_t index = (flags & MB_DEFMASK) >> 8;
  return index < buttons.size() ? buttons[index] : buttons.front();
}

namespace {

// Runs a system dialog modally: the other windows are disabled meanwhile and
// the window active before is active again afterwards.
template <class Show>
auto RunModal(Show show) {
  TApplication& application = Application();
  // Must be read before the windows are disabled, which may change the active form.
  TCustomForm* previous = application.ActiveForm();
  std::vector<TCustomForm*> disabled = application.DisableTaskWindows(nullptr);
  // A destructor does the undoing, so it also happens when show throws. It refers to the locals
  // above, which are declared earlier and therefore outlive it.
  struct Restore {
    TApplication& App;
    std::vector<TCustomForm*>& Disabled;
    TCustomForm* Previous;
    ~Restore() {
      // Enabling comes first: the earlier form may itself be among the disabled ones, and the
      // WindowEnabled test below would then fail.
      App.EnableTaskWindows(Disabled);
      if (Previous && Previous->Visible() && Previous->WindowEnabled()) App.SetActiveForm(Previous);
    }
  } restore{application, disabled, previous};
  return show();
}

}  // namespace

int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT flags) {
  return RunModal([&] { return CurrentWidgetset().MessageBox({owner, text, caption, flags}); });
}

bool BrowseForFolder(HWND owner, const std::string& prompt, std::string& directory) {
  BrowseForFolderRequest request{owner, prompt, directory};
  std::string chosen;
  bool confirmed = RunModal([&] { return CurrentWidgetset().BrowseForFolder(request, chosen); });
  // On cancel the caller's directory keeps its value, because the widgetset writes to a separate
  // string.
  if (confirmed) directory = chosen;
  return confirmed;
}

bool GetOpenFileName(const OpenFileNameRequest& request, std::string& fileName) {
  std::string chosen;
  bool confirmed = RunModal([&] { return CurrentWidgetset().GetOpenFileName(request, chosen); });
  if (confirmed) fileName = chosen;
  return confirmed;
}

}  // namespace ui
