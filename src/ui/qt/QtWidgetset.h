// The Qt 6 widgetset: real windows for the model's controls, Qt's event loop
// pumped by the application's message loop, the system dialogs as Qt
// dialogs, real fonts. A program installs it with
//   ui::InstallWidgetset(std::make_unique<ui::QtWidgetset>(win::GetACP()));
// (or lets ChooseWidgetset decide between it and the headless one).
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "ui/Widgetset.h"
#include "win/Types.h"

class QApplication;

namespace ui {

class QtWinControlPeer;
class FontEngine;

class QtWidgetset : public Widgetset {
 public:
  // Makes the QApplication unless one exists (and then owns it), installs
  // the Qt font engine and converts text in the given ANSI code page.
  explicit QtWidgetset(win::UINT codePage = 1252);
  ~QtWidgetset() override;

  std::unique_ptr<ControlPeer> CreatePeer(TWinControl& control) override;
  bool ProcessPlatformEvents() override;
  void WaitForPlatformEvents(DWORD timeoutMilliseconds) override;
  DWORD TickCount() override;
  int MessageBox(const MessageBoxRequest& request) override;
  bool BrowseForFolder(const BrowseForFolderRequest& request, std::string& folder) override;
  bool GetOpenFileName(const OpenFileNameRequest& request, std::string& fileName) override;
  void MessageBeep(UINT type) override;
  int GetSystemMetrics(int index) override;
  void ApplicationChanged() override;

 private:
  std::unique_ptr<QApplication> FApplication;
  std::unique_ptr<FontEngine> FPreviousFontEngine;
  std::chrono::steady_clock::time_point FStart;
};

// Peers by window class name (TCreateParams::WinClassName), asked before the
// framework's own kinds: the native windows of controls outside the
// framework ("msctls_progress32", the rich edit classes) are made this way.
using QtPeerFactory = std::function<std::unique_ptr<QtWinControlPeer>(TWinControl& control)>;
void RegisterQtPeerFactory(const std::string& windowClassName, QtPeerFactory factory);

}  // namespace ui
