// Grabbing widgets into images and PNG files.
#include "ui/qt/Screenshot.h"

#include <QPixmap>
#include <QSaveFile>

#include "ui/Control.h"
#include "ui/qt/QtControlPeer.h"

namespace ui {

// Renders a control's Qt widget into an image, and saves that same grab to disk as a PNG.
QImage GrabControl(TWinControl& control) {
  QWidget* widget = QtWidgetOf(control);
  if (!widget) return {};
  return widget->grab().toImage();
}

bool SaveScreenshot(TWinControl& control, const std::string& hostFileName) {
  QImage image = GrabControl(control);
  if (image.isNull()) return false;
  QSaveFile file(QString::fromStdString(hostFileName));
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (!image.save(&file, "PNG")) {
    // After this QSaveFile drops what was written, and a file already at the path keeps its
    // content.
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

}  // namespace ui
