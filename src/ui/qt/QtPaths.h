// Paths across the file dialogs: Qt's dialogs browse the host's file system,
// the model keeps Windows paths of the prefix. Nothing of the Windows layer
// translates between the two yet, so the mapping is installable (the program
// gives the prefix's own); the default is the drive every Wine prefix has,
// Z: for the host's root.
#pragma once

#include <functional>
#include <string>

#include <QString>

namespace ui {

struct QtPathMapping {
  // Windows path (ANSI) -> host path (UTF-8); empty when it has none.
  std::function<std::string(const std::string& windowsPath)> ToHost;
  // Host path (UTF-8) -> Windows path (ANSI); empty when the prefix cannot reach it.
  std::function<std::string(const std::string& hostPath)> ToWindows;
};

// Installs a mapping; one without functions restores the Z: drive mapping.
void SetQtPathMapping(QtPathMapping mapping);

QString HostPathOf(const std::string& windowsPath);
std::string WindowsPathOf(const QString& hostPath);

}  // namespace ui
