// A QApplication needs argc and argv that outlive it.
#include "ui/qt/QtTestApplication.h"

#include <cstdio>

#include <QApplication>

namespace cvtest {

namespace {

QtMessageHandler OriginalHandler = nullptr;

// The offscreen platform says so every time a window is raised or sized.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith("This plugin does not support")) return;
  if (OriginalHandler)
    OriginalHandler(type, context, message);
  else
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

}  // namespace

QApplication& QtTestApplication() {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "ui_qt_tests";
  static char* argv[] = {name, nullptr};
  // NOTE: never destroyed: Qt objects of other statics may outlive any order we pick.
  static QApplication* application = [] {
    OriginalHandler = qInstallMessageHandler(QuietHandler);
    return new QApplication(argc, argv);
  }();
  return *application;
}

}  // namespace cvtest
