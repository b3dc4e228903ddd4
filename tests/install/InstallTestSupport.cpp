/*
 * Support shared by the installation tests: resetting the engine's global state, recording message
 * boxes and progress, injecting host faults, and reading files and uninstall records. The
 * recorders register themselves with the engine when constructed and withdraw when destroyed, so a
 * test only has to keep them alive while the engine runs and then look at what they collected.
 * TInstallTest sets the values that start-up would otherwise provide.
 */
#include "InstallTestSupport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <stdexcept>

#include "install/WizardChoices.h"
#include "package/FileExtractor.h"
#include "package/Languages.h"
#include "package/Messages.h"
#include "package/SetupData.h"
#include "packbuild/MessagesSource.h"
#include "packbuild/MessagesWriter.h"
#include "packbuild/Resources.h"
#include "startup/RunState.h"
#include "startup/StartupHooks.h"
#include "startup/UniqueName.h"
#include "sysops/MsgBox.h"
#include "sysops/OperationErrors.h"
#include "sysops/Rights.h"
#include "uninstlog/StringListEncoding.h"
#include "win/Modules.h"

namespace installtest {

// These settings belong to the process and not to a test, so whatever is left out here carries
// over into the next test.
void ResetEngineState() {
  startup::ResetRunState();
  startup::SetStartupHooks({});
  startup::SetUniqueNameStart({});
  package::ResetSetupData();
  package::ResetMessageTable();
  package::ResetActiveLanguage();
  package::FreeFileExtractor();
  sysops::ResetMsgBoxDefaultCaptions();
  sysops::InstallMsgBoxPresenter(nullptr);
  sysops::SetOperationMessageFormatter({});
  win::ResetModules();
  install::ResetInstallProgress();
  install::ResetWizardChoices();
}

void LoadEnglishMessages() {
  // Static, so the file is made on the first call only and its bytes stay in place until the
  // process ends.
  static const std::string image = packbuild::MakeMessagesFile(
      packbuild::ReadMessagesSource(packbuild::ResourcesDir() / "messages" / "English.toml").Messages);
  package::LoadMessagesFile(image.data(), image.size());
}

namespace {

class TPresenter final : public sysops::TMsgBoxPresenter {
 public:
  // Holds its owner by reference; the destructor of TRecordedBoxes removes the presenter before
  // the owner's members are gone.
  explicit TPresenter(TRecordedBoxes& owner) : Owner(owner) {}
  int Show(const std::string& text, const std::string&, win::UINT flags) override {
    Owner.Shown.push_back({text, flags});
    // The box is recorded before it is answered, so Respond can look at it and at those before it.
    // Respond, when set, takes precedence over Answer.
    return Owner.Respond ? Owner.Respond(Owner.Shown.back()) : Owner.Answer;
  }

 private:
  TRecordedBoxes& Owner;
};

}  // namespace

TRecordedBoxes::TRecordedBoxes() { sysops::InstallMsgBoxPresenter(std::make_unique<TPresenter>(*this)); }

TRecordedBoxes::~TRecordedBoxes() { sysops::InstallMsgBoxPresenter(nullptr); }

TRecordingProgressView::TRecordingProgressView() { install::SetInstallProgressView(this); }

TRecordingProgressView::~TRecordingProgressView() {
  // Another view may have been installed since, and that one must stay.
  if (install::InstallProgressView() == this) install::SetInstallProgressView(nullptr);
}

win::FaultInjectingHost& InstallFaultHost() {
  // Passing nullptr takes the current host out and returns it, so that the new one can wrap it. No
  // host is installed until the second call.
  auto faults = std::make_unique<win::FaultInjectingHost>(win::InstallHost(nullptr));
  // Taken before the move: ownership passes to the installed host, but the object stays where it
  // is, so the reference holds as long as that host lives.
  win::FaultInjectingHost& host = *faults;
  win::InstallHost(std::move(faults));
  return host;
}

std::string HostPathOf(const cvtest::TempPrefix& prefix, const std::string& windowsPath) {
  // The length is tested first, since the other tests index the string. "C:\App\a.ini" becomes
  // drive_c/App/a.ini in the prefix, while "D:\a" and "C:/a" throw.
  if (windowsPath.size() < 3 || (windowsPath[0] != 'C' && windowsPath[0] != 'c') || windowsPath.substr(1, 2) != ":\\")
    throw std::invalid_argument("not a path on drive C: " + windowsPath);
  std::string relative = windowsPath.substr(3);
  std::replace(relative.begin(), relative.end(), '\\', '/');
  return prefix.HostPath("drive_c/" + relative);
}

void WriteHostFile(const std::string& hostPath, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(hostPath).parent_path());
  std::ofstream file(hostPath, std::ios::binary);
  file << bytes;
  // A stream that could not be opened throws nothing by itself; the failure is noticed here.
  if (!file) throw std::runtime_error("cannot write " + hostPath);
}

// A file that cannot be opened gives an empty string, just like an empty file, so a test that
// cares must check existence separately.
std::string ReadHostFile(const std::string& hostPath) {
  std::ifstream file(hostPath, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

std::vector<TRecordView> RecordViews(const std::vector<uninstlog::TStoredRecord>& records) {
  std::vector<TRecordView> views;
  for (const uninstlog::TStoredRecord& record : records) {
    // Empty strings at the end are dropped, so a test lists only the ones that matter: "a", "",
    // "b", "" becomes "a", "", "b". Those in the middle stay, because they keep the positions of
    // the others.
    std::vector<std::string> strings = uninstlog::DecodeStringList(record.Data);
    while (!strings.empty() && strings.back().empty()) strings.pop_back();
    views.push_back({record.Typ, strings, record.ExtraValue});
  }
  return views;
}

// GoogleTest finds this by its name and prints records with it when a comparison fails. Type 16
// with strings a and b and extra value 2 appears as {0x10, ["a", "b"], 0x2}.
void PrintTo(const TRecordView& record, std::ostream* out) {
  *out << "{0x" << std::hex << record.Typ << std::dec << ", [";
  for (std::size_t i = 0; i < record.Strings.size(); ++i) *out << (i ? ", \"" : "\"") << record.Strings[i] << '"';
  *out << "], 0x" << std::hex << record.ExtraValue << std::dec << "}";
}

// Being a constructor, this runs before SetUp of the derived fixtures, which can already rely on
// these values.
TInstallTest::TInstallTest() {
  LoadEnglishMessages();
  // What start-up leaves for the constants of the shell folders.
  startup::IsNT = sysops::UsingWinNT();
  startup::IsAdmin = sysops::IsAdminLoggedOn();
  // GetProcAddress returns a generic function pointer, so it has to be cast to the real signature
  // before it can be called.
  startup::SHGetFolderPathFunc = reinterpret_cast<win::SHGetFolderPathAProc>(
      win::GetProcAddress(win::LoadLibrary("shell32.dll"), "SHGetFolderPathA"));
}

}  // namespace installtest
