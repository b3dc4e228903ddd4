// The windows of a run's start on Qt (offscreen) as a user sees them, saved
// as PNG files in $CV_BUILD_DIR/screenshots/: the language dialog that
// start-up offers, the background window behind the wizard, and the
// insert-disk dialog. Each must be whole: every control inside its window,
// every button caption inside its button, and the pictures not blank.
#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "package/dialogs/NewDisk.h"
#include "package/dialogs/SelLangForm.h"
#include "packbuild/Manifest.h"
#include "packbuild/PackageWriter.h"
#include "startup/InitSetup.h"
#include "startup/StartupHooks.h"
#include "startup/StartupTestSupport.h"
#include "support/TempDirectory.h"
#include "support/TempPrefix.h"
#include "sysops/MsgBoxPresenter.h"
#include "ui/Application.h"
#include "ui/Buttons.h"
#include "ui/ClassLibrary.h"
#include "ui/qt/QtControlPeer.h"
#include "ui/qt/QtWidgetset.h"
#include "ui/qt/Screenshot.h"
#include "wizard/main/Main.h"

namespace {

namespace fs = std::filesystem;

// One QApplication for the whole test program, whoever asks first.
void EnsureQtApplication() {
  if (QApplication::instance()) return;
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "wizard_qt_tests";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);  // NOTE: kept to the end of the process, as Qt's statics expect
}

class TAppMsgBoxes final : public sysops::TMsgBoxPresenter {
 public:
  int Show(const std::string& text, const std::string& caption, win::UINT flags) override {
    return ui::Application().MessageBox(text, caption, flags);
  }
};

// Runs act on the application's active form once it is a Form and shown;
// the poll goes with owner if that never happens.
template <class Form>
void WhenActive(QObject& owner, std::function<void(Form&)> act) {
  auto* poll = new QTimer(&owner);
  QObject::connect(poll, &QTimer::timeout, [poll, act] {
    auto* form = dynamic_cast<Form*>(ui::Application().ActiveForm());
    if (!form || !form->Visible()) return;
    poll->stop();
    poll->deleteLater();
    act(*form);
  });
  poll->start(1);
}

// The key as the window system delivers it to the focused control's window.
void PressKeyOn(ui::TCustomForm& form, Qt::Key key) {
  ASSERT_NE(form.ActiveControl(), nullptr);
  QWidget* widget = ui::QtWidgetOf(*form.ActiveControl());
  ASSERT_NE(widget, nullptr);
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QApplication::sendEvent(widget, &release);
}

std::string WithoutAccelerator(std::string caption) {
  for (std::size_t at = caption.find('&'); at != std::string::npos; at = caption.find('&', at + 1))
    caption.erase(at, 1);
  return caption;
}

// Nothing clipped: each control lies inside its parent's client area, and a
// button's caption fits its face.
void ExpectWhole(const ui::TWinControl& parent, const std::string& window) {
  const ui::TRect client = parent.ClientRect();
  for (int i = 0; i < parent.ControlCount(); ++i) {
    const ui::TControl& control = parent.Controls(i);
    if (!control.Visible()) continue;
    const ui::TRect bounds = control.BoundsRect();
    const std::string what = window + ": " + control.Name() + " \"" + control.Caption() + "\"";
    EXPECT_TRUE(bounds.Left >= client.Left && bounds.Top >= client.Top && bounds.Right <= client.Right &&
                bounds.Bottom <= client.Bottom)
        << what << " at " << bounds.Left << "," << bounds.Top << "-" << bounds.Right << "," << bounds.Bottom
        << " outside " << client.Right << "x" << client.Bottom;
    if (const auto* button = dynamic_cast<const ui::TButton*>(&control)) {
      const QWidget* widget = ui::QtWidgetOf(*button);
      ASSERT_NE(widget, nullptr) << what;
      const int textWidth =
          widget->fontMetrics().horizontalAdvance(QString::fromStdString(WithoutAccelerator(button->Caption())));
      EXPECT_LE(textWidth + 8, bounds.Width()) << what;
    }
    if (const auto* windowed = dynamic_cast<const ui::TWinControl*>(&control)) ExpectWhole(*windowed, window);
  }
}

int Colours(const QImage& image) {
  std::set<QRgb> colours;
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); x += 2) colours.insert(image.pixel(x, y));
  return static_cast<int>(colours.size());
}

bool HasWhiteIn(const QImage& image, const QRect& area) {
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.pixel(x, y) == qRgb(255, 255, 255)) return true;
  return false;
}

constexpr char Manifest[] = R"([setup]
AppName = "Screenshot Demo"
AppVersion = "2.0"
AppCopyright = "Copyright (C) 2026 The Screenshot Makers"
DefaultDirName = "{pf}\\Screenshot Demo"
ShowBackground = true
BackColorStart = "#2040a0"
BackColorEnd = "#000000"

[output]
Layout = "slices"

[[languages]]
Messages = "English"

[[languages]]
Messages = "German"
)";

class DialogScreenshotsTest : public ::testing::Test {
 protected:
  DialogScreenshotsTest() : Prefix({true, "\"C:\\setup\\setup.exe\" /SL4 77 C:\\setup\\SETUP.0 0 0"}) {
    EnsureQtApplication();
    ui::ResetApplication();
    PreviousWidgetset = ui::InstallWidgetset(std::make_unique<ui::QtWidgetset>());
    ui::RegisterStandardClasses();
    sysops::InstallMsgBoxPresenter(std::make_unique<TAppMsgBoxes>());
    startup::TStartupHooks hooks;
    hooks.SelectLanguage = &package::SelectLanguage;
    startup::SetStartupHooks(hooks);

    std::ofstream(Work.Path() + "/app.toml") << Manifest;
    packbuild::WritePackage(packbuild::LoadManifest(Work.Path() + "/app.toml"), Prefix.HostPath("drive_c/setup"));
    const char* build = std::getenv("CV_BUILD_DIR");
    Screenshots = build ? fs::path(build) / "screenshots" : fs::path(Work.Path()) / "screenshots";
    fs::create_directories(Screenshots);
  }
  ~DialogScreenshotsTest() override {
    if (Started) startup::ShutdownSetup();
    ui::ResetApplication();
    ui::InstallWidgetset(std::move(PreviousWidgetset));
  }

  QImage Save(ui::TWinControl& window, const std::string& name) {
    const std::string file = (Screenshots / name).string();
    EXPECT_TRUE(ui::SaveScreenshot(window, file)) << file;
    return QImage(QString::fromStdString(file));
  }

  startuptest::TEngineStateScope State;
  cvtest::TempPrefix Prefix;
  cvtest::TempDirectory Work;
  std::unique_ptr<ui::Widgetset> PreviousWidgetset;
  QObject Polls;
  fs::path Screenshots;
  bool Started = false;
};

TEST_F(DialogScreenshotsTest, TheLanguageDialogTheDiskDialogAndTheBackgroundWindow) {
  QImage languageDialog;
  WhenActive<package::TSelectLanguageForm>(Polls, [&](package::TSelectLanguageForm& dialog) {
    QApplication::processEvents();
    ExpectWhole(dialog, "language dialog");
    EXPECT_EQ(dialog.LangCombo.Items().Count(), 2);
    languageDialog = Save(dialog, "language-dialog.png");
    PressKeyOn(dialog, Qt::Key_Return);
  });
  startup::InitSetup();
  Started = true;
  ASSERT_FALSE(languageDialog.isNull()) << "the language dialog was not shown";
  EXPECT_GT(Colours(languageDialog), 8);

  fs::create_directories(Prefix.HostPath("drive_c/disks"));
  std::ofstream(Prefix.HostPath("drive_c/disks/setup-2.bin")) << "slice";
  QImage diskDialog;
  WhenActive<package::TNewDiskForm>(Polls, [&](package::TNewDiskForm& dialog) {
    QApplication::processEvents();
    ExpectWhole(dialog, "disk dialog");
    diskDialog = Save(dialog, "disk-dialog.png");
    PressKeyOn(dialog, Qt::Key_Return);
  });
  std::string path = "C:\\disks";
  EXPECT_TRUE(package::SelectDisk(2, "setup-2.bin", path));
  ASSERT_FALSE(diskDialog.isNull()) << "the disk dialog was not shown";
  EXPECT_GT(Colours(diskDialog), 8);

  wizard::StartMainWindow();
  // Grabbed as soon as it is shown: the window paints itself for the grab.
  ASSERT_NE(wizard::MainForm, nullptr);
  const QImage background = Save(*wizard::MainForm, "background-window.png");
  ASSERT_FALSE(background.isNull());
  EXPECT_EQ(background.width(), wizard::MainForm->ClientWidth());
  EXPECT_EQ(background.height(), wizard::MainForm->ClientHeight());
  // The gradient from the start colour at the top towards black, the
  // application name in white at the top left, the copyright at the bottom
  // right.
  EXPECT_EQ(background.pixel(background.width() / 2, 1), qRgb(0x20, 0x40, 0xa0));
  EXPECT_LT(qBlue(background.pixel(background.width() / 2, background.height() - 2)), 0x10);
  EXPECT_TRUE(HasWhiteIn(background, QRect(8, 8, background.width() / 2, 60)));
  EXPECT_TRUE(HasWhiteIn(background, QRect(background.width() / 2, background.height() - 24,
                                            background.width() / 2 - 6, 18)));
}

}  // namespace
