// What the installation tests share: a scope that gives every process-wide
// value of the engine back its start value, the English messages, a message
// box that records and answers, an Installing page that records what it was
// shown, and a fixture with a fresh prefix and a headless user interface.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "install/InstallProgress.h"
#include "install/InstallRun.h"
#include "support/TempPrefix.h"
#include "sysops/MsgBoxPresenter.h"
#include "ui/headless/HeadlessSession.h"
#include "uninstlog/UninstallLogFile.h"
#include "win/FaultInjectingHost.h"

namespace installtest {

void ResetEngineState();
// The texts of resources/messages/English.toml as the active messages.
void LoadEnglishMessages();

class TEngineStateScope {
 public:
  TEngineStateScope() { ResetEngineState(); }
  TEngineStateScope(const TEngineStateScope&) = delete;
  TEngineStateScope& operator=(const TEngineStateScope&) = delete;
  ~TEngineStateScope() { ResetEngineState(); }
};

struct TShownBox {
  std::string Text;
  win::UINT Flags = 0;
};

// The engine's message boxes (sysops::MsgBox), answered with Answer or by
// Respond; installed for its lifetime.
class TRecordedBoxes {
 public:
  TRecordedBoxes();
  TRecordedBoxes(const TRecordedBoxes&) = delete;
  TRecordedBoxes& operator=(const TRecordedBoxes&) = delete;
  ~TRecordedBoxes();

  std::vector<TShownBox> Shown;
  int Answer = 1;  // IDOK
  std::function<int(const TShownBox&)> Respond;
};

// The Installing page; installed as the progress view for its lifetime.
class TRecordingProgressView final : public install::TInstallProgressView {
 public:
  TRecordingProgressView();
  ~TRecordingProgressView() override;

  void SetStatusText(const std::string& text) override {
    Statuses.push_back(text);
    if (OnStatus) OnStatus(text);
  }
  void SetFileNameText(const std::string& text, bool) override {
    FileNames.push_back(text);
    if (OnFileName) OnFileName(text);
  }
  void SetProgressMax(win::DWORD max) override { Max = max; }
  void SetProgressPosition(win::DWORD position) override {
    Position = position;
    if (OnPosition) OnPosition(position);
  }
  void ShowRollback() override { RollbackShown = true; }
  bool Visible() const override { return false; }

  std::vector<std::string> Statuses;
  std::vector<std::string> FileNames;
  win::DWORD Max = 0;
  win::DWORD Position = 0;
  bool RollbackShown = false;
  std::function<void(win::DWORD position)> OnPosition;
  std::function<void(const std::string& text)> OnStatus;
  std::function<void(const std::string& text)> OnFileName;
};

// Puts a fault-injecting host over the installed one; it stays until the
// prefix's host is replaced (the end of the TempPrefix).
win::FaultInjectingHost& InstallFaultHost();

// Host path of a Windows path on drive C of the prefix.
std::string HostPathOf(const cvtest::TempPrefix& prefix, const std::string& windowsPath);
void WriteHostFile(const std::string& hostPath, const std::string& bytes);
std::string ReadHostFile(const std::string& hostPath);

// The records of a log as (type, strings, extra value), for comparisons.
struct TRecordView {
  std::uint16_t Typ = 0;
  std::vector<std::string> Strings;
  std::uint32_t ExtraValue = 0;
  friend bool operator==(const TRecordView&, const TRecordView&) = default;
};
std::vector<TRecordView> RecordViews(const std::vector<uninstlog::TStoredRecord>& records);
void PrintTo(const TRecordView& record, std::ostream* out);

// A fresh prefix, the English messages, a headless user interface, and the
// run the steps write into.
class TInstallTest : public testing::Test {
 protected:
  TInstallTest();
  std::string HostPath(const std::string& windowsPath) const { return HostPathOf(Prefix, windowsPath); }
  std::vector<TRecordView> Logged() const { return RecordViews(Run.UninstLog.Records()); }

  TEngineStateScope State;
  cvtest::TempPrefix Prefix;
  ui::HeadlessSession Ui;
  TRecordedBoxes Boxes;
  TRecordingProgressView View;
  install::TInstallRun Run;
};

}  // namespace installtest
