// The installation's log reports what it could not undo in the framework's
// exception box.
#include "install/SetupUninstallLog.h"

#include "ui/Application.h"

namespace install {

void TSetupUninstallLog::ReportUndoError(const std::exception& error) { ui::Application().ShowException(error); }

}  // namespace install
