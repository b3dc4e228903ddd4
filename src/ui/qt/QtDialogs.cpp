// Message box, folder browser and open-file dialog over Qt.
#include "ui/qt/QtDialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/qt/QtControlPeer.h"
#include "ui/qt/QtPaths.h"
#include "ui/qt/QtText.h"

namespace ui {

namespace {

// Answers the framework's requests for a message box, a folder or a file name with Qt dialogs.
// Each entry point builds its dialog from the request, runs it in RunQtDialog and turns the
// outcome into the caller's terms, a button id or a Windows path. RunQtDialog keeps the
// application's own message loop turning instead of starting Qt's exec. Paths pass through
// HostPathOf on the way in and WindowsPathOf on the way out, and the caller's string is written
// only on success.
QMessageBox::Icon IconOf(UINT flags) {
  switch (flags & MB_ICONMASK) {
    case MB_ICONSTOP: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

struct ButtonKind {
  int Id;
  QMessageBox::StandardButton Standard;  // NoButton: a button with Text
  const char* Text;
};

constexpr ButtonKind ButtonKinds[] = {
    {IDOK, QMessageBox::Ok, nullptr},          {IDCANCEL, QMessageBox::Cancel, nullptr},
    {IDABORT, QMessageBox::Abort, nullptr},    {IDRETRY, QMessageBox::Retry, nullptr},
    {IDIGNORE, QMessageBox::Ignore, nullptr},  {IDYES, QMessageBox::Yes, nullptr},
    {IDNO, QMessageBox::No, nullptr},          {IDTRYAGAIN, QMessageBox::NoButton, "&Try Again"},
    {IDCONTINUE, QMessageBox::NoButton, "&Continue"},
};

QAbstractButton* AddButton(QMessageBox& box, int id) {
  for (const ButtonKind& kind : ButtonKinds) {
    if (kind.Id != id) continue;
    if (kind.Standard != QMessageBox::NoButton) return box.addButton(kind.Standard);
    return box.addButton(QString::fromLatin1(kind.Text), QMessageBox::AcceptRole);
  }
  // An id missing from the table shows as OK, but the caller still pairs the button with the id it
  // asked for.
  return box.addButton(QMessageBox::Ok);
}

// The owner may be a child control, so the dialog is parented to the top-level window around it.
// An owner of 0, or one without a Qt widget, gives a dialog without a parent.
QWidget* OwnerWidget(HWND owner) {
  if (owner == 0) return nullptr;
  QWidget* widget = QtWidgetOfHandle(owner);
  return widget ? widget->window() : nullptr;
}

// "Text files (*.txt *.log)" from a description and "*.txt;*.log".
QString NameFilter(const std::pair<std::string, std::string>& filter) {
  QString patterns = QStringFromAnsi(filter.second);
  // Qt separates patterns by spaces, and simplified() tidies what the replacement leaves: "*.txt;
  // *.log;" ends as "*.txt *.log".
  patterns.replace(';', ' ');
  return QStringFromAnsi(filter.first) + " (" + patterns.simplified() + ")";
}

}  // namespace

int RunQtDialog(QDialog& dialog) {
  // Must come before show(), as Qt applies a change of modality only when the window is shown.
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.show();
  TApplication& application = Application();
  // Accepting, rejecting or closing the dialog hides it, and that ends the loop.
  while (dialog.isVisible()) {
    if (application.Terminated()) {
      // Leaves the result as Rejected, so the callers do not take a dialog cut short by the
      // application's end for an accepted one.
      dialog.reject();
      break;
    }
    application.HandleMessage();
  }
  return dialog.result();
}

int QtMessageBox(const MessageBoxRequest& request) {
  QMessageBox box(OwnerWidget(request.Owner));
  box.setWindowTitle(QStringFromAnsi(request.Caption));
  box.setText(QStringFromAnsi(request.Text));
  box.setTextFormat(Qt::PlainText);
  box.setIcon(IconOf(request.Flags));
  std::vector<std::pair<QAbstractButton*, int>> buttons;
  // Remembers which id each button stands for. The answer is later found by the button itself, so
  // Try Again and Continue stay distinct although both have the accept role.
  for (int id : MessageBoxButtons(request.Flags)) buttons.emplace_back(AddButton(box, id), id);
  int defaultId = MessageBoxDefaultButton(request.Flags);
  QAbstractButton* escape = nullptr;
  for (auto& [button, id] : buttons) {
    if (id == defaultId)
      if (auto* push = qobject_cast<QPushButton*>(button)) box.setDefaultButton(push);
    if (id == IDCANCEL) escape = button;
  }
  // As in Windows: Esc and the close box answer Cancel, or OK when it is the
  // only button; a box without either cannot be closed but by its buttons.
  if (!escape && buttons.size() == 1 && buttons.front().second == IDOK) escape = buttons.front().first;
  box.setEscapeButton(escape);
  RunQtDialog(box);
  // Closed without a click (the application ended): what Esc would answer.
  QAbstractButton* answer = box.clickedButton() ? box.clickedButton() : escape;
  for (auto& [button, id] : buttons)
    if (answer == button) return id;
  // Reached when there is neither a clicked button nor an escape button, as when the application
  // ends under a Yes/No box; the default button's id is the answer.
  return defaultId;
}

bool QtBrowseForFolder(const BrowseForFolderRequest& request, std::string& folder) {
  QFileDialog dialog(OwnerWidget(request.Owner), QStringFromAnsi(request.Prompt));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  QString initial = HostPathOf(request.InitialDirectory);
  // An empty host path leaves the dialog in the directory Qt picks.
  if (!initial.isEmpty()) dialog.setDirectory(initial);
  // On cancel the function returns before folder is touched, so the caller keeps its old value.
  if (RunQtDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  std::string chosen = WindowsPathOf(dialog.selectedFiles().front());
  // A folder the prefix cannot reach is no answer the caller could use.
  if (chosen.empty()) return false;
  folder = chosen;
  return true;
}

bool QtGetOpenFileName(const OpenFileNameRequest& request, std::string& fileName) {
  QFileDialog dialog(OwnerWidget(request.Owner), QStringFromAnsi(request.Title));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // Without OFN_FILEMUSTEXIST the user may also enter the name of a file that does not exist yet.
  dialog.setFileMode((request.Flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  QStringList filters;
  for (const auto& filter : request.Filters) filters << NameFilter(filter);
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  if (!request.DefaultExtension.empty()) dialog.setDefaultSuffix(QStringFromAnsi(request.DefaultExtension));
  QString initialDirectory = HostPathOf(request.InitialDirectory);
  QString initialFile = HostPathOf(request.FileName);
  if (!initialDirectory.isEmpty()) dialog.setDirectory(initialDirectory);
  // Comes after setDirectory because an absolute path given to selectFile also changes the
  // directory, so the file's own folder wins over InitialDirectory. A name that HostPathOf cannot
  // turn into a host path is offered as it stands.
  if (!initialFile.isEmpty())
    dialog.selectFile(initialFile);
  else if (!request.FileName.empty())
    dialog.selectFile(QStringFromAnsi(request.FileName));
  if (RunQtDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  std::string chosen = WindowsPathOf(dialog.selectedFiles().front());
  // A file without a Windows path counts as no choice, and fileName keeps its old value.
  if (chosen.empty()) return false;
  fileName = chosen;
  return true;
}

}  // namespace ui
