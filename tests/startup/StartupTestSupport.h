// What the start-up tests share: a scope that gives every process-wide value
// of the engine back its start value before and after a test, a message box
// that records what it was asked and answers as told, and a script runner
// that records its calls and answers from a table.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "package/Languages.h"
#include "package/Messages.h"
#include "package/SetupData.h"
#include "startup/CodeRunner.h"
#include "startup/RunState.h"
#include "startup/StartupHooks.h"
#include "startup/UniqueName.h"
#include "sysops/MsgBox.h"
#include "sysops/MsgBoxPresenter.h"
#include "sysops/OperationErrors.h"
#include "win/Constants.h"
#include "win/Modules.h"

namespace startuptest {

inline void ResetEngineState() {
  startup::ResetRunState();
  startup::SetStartupHooks({});
  startup::SetUniqueNameStart({});
  package::ResetSetupData();
  package::ResetMessageTable();
  package::ResetActiveLanguage();
  sysops::ResetMsgBoxDefaultCaptions();
  sysops::InstallMsgBoxPresenter(nullptr);
  sysops::SetOperationMessageFormatter({});
  win::ResetModules();
}

class TEngineStateScope {
 public:
  TEngineStateScope() { ResetEngineState(); }
  TEngineStateScope(const TEngineStateScope&) = delete;
  TEngineStateScope& operator=(const TEngineStateScope&) = delete;
  ~TEngineStateScope() { ResetEngineState(); }
};

struct TShownBox {
  std::string Text;
  std::string Caption;
  win::UINT Flags = 0;
};

// Installed for its lifetime; answers every box with Answer.
class TRecordedBoxes {
 public:
  explicit TRecordedBoxes(int answer = win::IDOK) {
    auto presenter = std::make_unique<Presenter>(*this);
    sysops::InstallMsgBoxPresenter(std::move(presenter));
    Answer = answer;
  }
  TRecordedBoxes(const TRecordedBoxes&) = delete;
  TRecordedBoxes& operator=(const TRecordedBoxes&) = delete;
  ~TRecordedBoxes() { sysops::InstallMsgBoxPresenter(nullptr); }

  std::vector<TShownBox> Shown;
  int Answer = win::IDOK;
  // When set, answers instead of Answer (the box is in Shown already).
  std::function<int(const TShownBox&)> Respond;

 private:
  class Presenter final : public sysops::TMsgBoxPresenter {
   public:
    explicit Presenter(TRecordedBoxes& owner) : Owner(owner) {}
    int Show(const std::string& text, const std::string& caption, win::UINT flags) override {
      Owner.Shown.push_back({text, caption, flags});
      return Owner.Respond ? Owner.Respond(Owner.Shown.back()) : Owner.Answer;
    }

   private:
    TRecordedBoxes& Owner;
  };
};

// Calls are written as "Name(arg1,arg2)"; functions answer from the tables
// (name as called), else with their default.
class TRecordingCodeRunner final : public startup::TCodeRunner {
 public:
  std::vector<std::string>* Calls = nullptr;
  std::map<std::string, bool> BooleanResults;
  std::map<std::string, std::string> StringResults;
  std::vector<std::string> Functions;

  bool HasFunction(const std::string& name) override {
    Record("HasFunction " + name, {});
    for (const std::string& function : Functions)
      if (function == name) return true;
    return false;
  }
  void CallProcedure(const std::string& name, const startup::TScriptParams& params, bool) override {
    Record(name, params);
  }
  bool CallBooleanFunction(const std::string& name, const startup::TScriptParams& params, bool,
                           bool defaultResult) override {
    Record(name, params);
    auto it = BooleanResults.find(name);
    return it == BooleanResults.end() ? defaultResult : it->second;
  }
  std::string CallStringFunction(const std::string& name, const startup::TScriptParams& params, bool,
                                 const std::string& defaultResult) override {
    Record(name, params);
    auto it = StringResults.find(name);
    return it == StringResults.end() ? defaultResult : it->second;
  }

 private:
  void Record(const std::string& name, const startup::TScriptParams& params) {
    if (!Calls) return;
    std::string call = name + "(";
    for (std::size_t i = 0; i < params.size(); ++i) {
      if (i) call += ",";
      if (const auto* text = std::get_if<std::string>(&params[i].second))
        call += *text;
      else
        call += std::to_string(std::get<std::int32_t>(params[i].second));
    }
    Calls->push_back(call + ")");
  }
};

}  // namespace startuptest
