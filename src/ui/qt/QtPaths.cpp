// Host <-> Windows paths for the file dialogs.
#include "ui/qt/QtPaths.h"

#include "ui/qt/QtText.h"

namespace ui {

namespace {

// Translates paths between the host's file system and Windows, through a replaceable pair of
// functions that by default treats drive Z: as the host's root. So Z:\tmp\a becomes /tmp/a and
// back, while another drive or a relative host path gives an empty string.
std::string ZDriveToHost(const std::string& windowsPath) {
  if (windowsPath.size() < 2 || (windowsPath[0] != 'Z' && windowsPath[0] != 'z') || windowsPath[1] != ':') return {};
  std::string rest = windowsPath.substr(2);
  for (char& c : rest)
    if (c == '\\') c = '/';
  // "Z:" alone becomes "/", and "Z:docs" becomes "/docs".
  if (rest.empty() || rest[0] != '/') rest.insert(rest.begin(), '/');
  return QStringFromAnsi(rest).toStdString();
}

std::string HostToZDrive(const std::string& hostPath) {
  if (hostPath.empty() || hostPath[0] != '/') return {};
  std::string windowsPath = "Z:" + AnsiFromQString(QString::fromStdString(hostPath));
  for (char& c : windowsPath)
    if (c == '/') c = '\\';
  return windowsPath;
}

QtPathMapping& Mapping() {
  static QtPathMapping mapping{ZDriveToHost, HostToZDrive};
  return mapping;
}

}  // namespace

void SetQtPathMapping(QtPathMapping mapping) {
  // Each missing half is filled separately, so the stored mapping never holds an empty function,
  // which would throw when called.
  if (!mapping.ToHost) mapping.ToHost = ZDriveToHost;
  if (!mapping.ToWindows) mapping.ToWindows = HostToZDrive;
  Mapping() = std::move(mapping);
}

QString HostPathOf(const std::string& windowsPath) {
  if (windowsPath.empty()) return {};
  return QString::fromStdString(Mapping().ToHost(windowsPath));
}

std::string WindowsPathOf(const QString& hostPath) {
  if (hostPath.isEmpty()) return {};
  return Mapping().ToWindows(hostPath.toStdString());
}

}  // namespace ui
