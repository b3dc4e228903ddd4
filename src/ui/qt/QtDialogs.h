// The system dialogs of the Qt widgetset: the message box as a QMessageBox
// with the MB_ buttons, icon and default button, the folder browser and the
// open-file dialog as QFileDialogs. Each runs under the application's
// message loop, so posted messages and timers go on while it is open, as in
// a Windows dialog's modal loop.
#pragma once

#include <string>

#include "ui/Widgetset.h"

class QDialog;
class QWidget;

namespace ui {

int QtMessageBox(const MessageBoxRequest& request);
bool QtBrowseForFolder(const BrowseForFolderRequest& request, std::string& folder);
bool QtGetOpenFileName(const OpenFileNameRequest& request, std::string& fileName);

// Shows dialog application-modal and handles the application's messages
// until it closes (rejected when the application terminates meanwhile);
// returns its result code.
int RunQtDialog(QDialog& dialog);

}  // namespace ui
