// The abstract backend the framework runs on: it makes peers for windowed
// controls, pumps the platform's input into the model, shows the system's
// message box, folder browser and open-file dialog, and reports screen
// metrics and the clock. The headless widgetset (ui/headless) and the Qt one
// (ui/qt) implement it; exactly one is installed per process.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/Messages.h"

namespace ui {

class ControlPeer;
class TWinControl;

constexpr DWORD INFINITE = 0xFFFFFFFFu;

struct MessageBoxRequest {
  HWND Owner = 0;  // window the box belongs to (0: none)
  std::string Text;
  std::string Caption;
  UINT Flags = 0;  // MB_ buttons, icon and default button
};

struct BrowseForFolderRequest {
  HWND Owner = 0;
  std::string Prompt;
  std::string InitialDirectory;  // Windows path; empty: none selected
};

struct OpenFileNameRequest {
  HWND Owner = 0;
  std::string Title;
  std::string FileName;          // initial file name
  std::string InitialDirectory;
  // Pairs of description and pattern ("Text files", "*.txt;*.log").
  std::vector<std::pair<std::string, std::string>> Filters;
  std::string DefaultExtension;  // without the dot
  DWORD Flags = 0;               // OFN_ flags
};

class Widgetset {
 public:
  Widgetset() = default;
  Widgetset(const Widgetset&) = delete;
  Widgetset& operator=(const Widgetset&) = delete;
  virtual ~Widgetset() = default;

  // A peer for control, whose state is complete when this is called; its
  // parent's peer (if it has a parent) exists already.
  virtual std::unique_ptr<ControlPeer> CreatePeer(TWinControl& control) = 0;

  // Delivers the platform input that is pending to the model and returns at
  // once; true when anything was delivered.
  virtual bool ProcessPlatformEvents() = 0;
  // Waits until platform input is pending or timeoutMilliseconds have passed
  // (INFINITE: no limit). The application calls it only when it has nothing
  // else to do; the headless widgetset raises std::logic_error when it could
  // only wait for ever.
  virtual void WaitForPlatformEvents(DWORD timeoutMilliseconds) = 0;
  // Milliseconds of the clock timers run on.
  virtual DWORD TickCount() = 0;

  // The system's message box; returns the ID of the button chosen (IDOK...).
  virtual int MessageBox(const MessageBoxRequest& request) = 0;
  // True and the chosen folder (a Windows path) when the user confirmed.
  virtual bool BrowseForFolder(const BrowseForFolderRequest& request, std::string& folder) = 0;
  // True and the chosen file (a Windows path) when the user confirmed.
  virtual bool GetOpenFileName(const OpenFileNameRequest& request, std::string& fileName) = 0;
  virtual void MessageBeep(UINT type) { (void)type; }

  // GetSystemMetrics values (SM_CXSCREEN, SM_CYVSCROLL, SM_CYCAPTION...).
  virtual int GetSystemMetrics(int index) = 0;
  // The application was minimized or restored, or its title changed.
  virtual void ApplicationChanged() {}
};

// Installs a widgetset for the process; returns the one it replaces.
std::unique_ptr<Widgetset> InstallWidgetset(std::unique_ptr<Widgetset> widgetset);
// The installed widgetset; std::logic_error when none is installed.
Widgetset& CurrentWidgetset();
bool WidgetsetInstalled();

// GetSystemMetrics of the installed widgetset.
int GetSystemMetrics(int index);

}  // namespace ui
