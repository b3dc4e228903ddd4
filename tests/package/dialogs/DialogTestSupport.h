// What the dialog tests share: a headless run whose engine message boxes are
// the application's (so the driver answers them), a fresh prefix, and the
// package's languages made from our message sources, the first one active.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "package/Languages.h"
#include "package/Messages.h"
#include "package/SetupData.h"
#include "packbuild/MessagesSource.h"
#include "packbuild/MessagesWriter.h"
#include "packbuild/Resources.h"
#include "support/TempPrefix.h"
#include "sysops/MsgBox.h"
#include "sysops/MsgBoxPresenter.h"
#include "ui/Application.h"
#include "ui/headless/HeadlessSession.h"

namespace cvtest {

// The engine's MsgBox shown as the application's message box.
class ApplicationMsgBoxes : public sysops::TMsgBoxPresenter {
 public:
  int Show(const std::string& text, const std::string& caption, win::UINT flags) override {
    return ui::Application().MessageBox(text, caption, flags);
  }
};

// A language entry from resources/messages/<source>.toml, its dialog font
// replaced when fontName is given.
inline package::TLanguageEntry LanguageFromSource(const std::string& source, const std::string& languageName,
                                                  const std::string& fontName = "", int fontSize = 0) {
  packbuild::TLanguageDefinition definition =
      packbuild::ReadMessagesSource(packbuild::ResourcesDir() / "messages" / (source + ".toml"));
  package::TLanguageEntry entry = definition.Entry;
  entry.LanguageName = languageName;
  entry.Data = packbuild::MakeMessagesFile(definition.Messages);
  if (!fontName.empty()) {
    entry.DialogFontName = fontName;
    entry.DialogFontSize = fontSize;
  }
  return entry;
}

class DialogTest : public ::testing::Test {
 protected:
  DialogTest() { sysops::InstallMsgBoxPresenter(std::make_unique<ApplicationMsgBoxes>()); }
  ~DialogTest() override {
    sysops::InstallMsgBoxPresenter(nullptr);
    sysops::ResetMsgBoxDefaultCaptions();
    package::ResetActiveLanguage();
    package::ResetMessageTable();
    package::ResetSetupData();
  }

  // Makes these the language entries and activates the one at index active.
  void UseLanguages(std::vector<package::TLanguageEntry> languages, int active = 0) {
    package::LanguageEntries = std::move(languages);
    package::ActivateLanguage(active);
  }

  ui::HeadlessDriver& Driver() { return Session.Driver(); }
  ui::HeadlessWidgetset& Widgets() { return Session.Widgets(); }

  // The form the user sees now, as the dialog class the test expects.
  template <class Form>
  static Form& ShownForm() {
    Form* form = dynamic_cast<Form*>(ui::Application().ActiveForm());
    if (!form) throw std::logic_error("The expected dialog is not the active form");
    return *form;
  }

  TempPrefix Prefix;
  ui::HeadlessSession Session;
};

}  // namespace cvtest
