// The uninstall log of an installation run: the log of uninstlog/ with its
// undo errors shown in the framework's exception box, so that a rollback
// that cannot take back a change tells the user which one.
#pragma once

#include <exception>

#include "uninstlog/UninstallLog.h"

namespace install {

class TSetupUninstallLog final : public uninstlog::TUninstallLog {
 protected:
  void ReportUndoError(const std::exception& error) override;
};

}  // namespace install
