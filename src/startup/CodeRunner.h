// What start-up, the constants and the entry conditions ask of the
// package's script: the seam to the script runner, which the script layer
// implements. Until a runner exists, a package's script does not run: the
// places that need it raise their "no CodeRunner" internal errors.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace startup {

// One argument of a call: a name that documents it, and the value the
// script function receives.
using TScriptParam = std::pair<std::string, std::variant<std::int32_t, std::string>>;
using TScriptParams = std::vector<TScriptParam>;

class TCodeRunner {
 public:
  TCodeRunner() = default;
  TCodeRunner(const TCodeRunner&) = delete;
  TCodeRunner& operator=(const TCodeRunner&) = delete;
  virtual ~TCodeRunner() = default;

  // Names are matched case-insensitively. A missing function with mustExist
  // shows the script error box; the defaults are then the result.
  virtual bool HasFunction(const std::string& name) = 0;
  virtual void CallProcedure(const std::string& name, const TScriptParams& params, bool mustExist) = 0;
  virtual bool CallBooleanFunction(const std::string& name, const TScriptParams& params, bool mustExist,
                                   bool defaultResult) = 0;
  virtual std::string CallStringFunction(const std::string& name, const TScriptParams& params, bool mustExist,
                                         const std::string& defaultResult) = 0;
};

}  // namespace startup
