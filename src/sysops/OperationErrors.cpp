// The operation messages through the installed formatter, and the built-in
// English texts for a program that installed none.
#include "sysops/OperationErrors.h"

#include <cstdio>
#include <mutex>

#include "win/LastError.h"
#include "win/SysErrorMessage.h"

namespace sysops {

namespace {

// Guards Formatter. It is held just for the move in SetOperationMessageFormatter and the copy in
// FmtOperationMessage, not while a message is being built.
std::mutex FormatterMutex;
TOperationMessageFormatter Formatter;

// The placeholders are filled by position in FormatEnglish, so their numbers must match the order
// in which callers pass the arguments. A value outside the enumerators gives an empty text.
const char* EnglishText(TOperationMessage id) {
  switch (id) {
    case TOperationMessage::FunctionFailedWithCode: return "%1 failed with code %2.";
    case TOperationMessage::FunctionFailed: return "%1 failed with error %2.\n%3";
    case TOperationMessage::NoRegisterServerEntry:
      return "This library has no DllRegisterServer function, so it cannot register itself.";
    case TOperationMessage::RegKeyOpenFailed: return "Setup could not open the registry key \"%1\\%2\".";
    case TOperationMessage::RestartFailed: return "Setup could not restart the computer. Please restart it yourself.";
    case TOperationMessage::ErrorCaption: return "Error";
  }
  return "";
}

// "%1" to "%9" become the arguments there are, "%%" becomes "%".
std::string FormatEnglish(TOperationMessage id, const std::vector<std::string>& args) {
  std::string text = EnglishText(id);
  std::string result;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '%' && at + 1 < text.size()) {
      char next = text[at + 1];
      if (next == '%') {
        result += '%';
        ++at;
        continue;
      }
      // "%1" maps to args[0]. A placeholder without an argument stays as written: with two
      // arguments, "%3" comes out as "%3". Arguments go into result, not text, so a "%1" inside an
      // argument is not expanded again.
      if (next >= '1' && next <= '9' && static_cast<std::size_t>(next - '1') < args.size()) {
        result += args[static_cast<std::size_t>(next - '1')];
        ++at;
        continue;
      }
    }
    result += text[at];
  }
  return result;
}

}  // namespace

void SetOperationMessageFormatter(TOperationMessageFormatter formatter) {
  std::lock_guard lock(FormatterMutex);
  Formatter = std::move(formatter);
}

std::string FmtOperationMessage(TOperationMessage id, const std::vector<std::string>& args) {
  TOperationMessageFormatter formatter;
  {
    std::lock_guard lock(FormatterMutex);
    // The formatter is copied under the lock and called after its release. One that itself calls
    // back into these functions would otherwise deadlock on the non-recursive mutex, and the copy
    // stays valid if another is installed meanwhile.
    formatter = Formatter;
  }
  return formatter ? formatter(id, args) : FormatEnglish(id, args);
}

void RaiseFunctionFailedError(const std::string& functionName) {
  // The last error is fetched before any message is built, because the calls made for that could
  // overwrite it.
  RaiseFunctionFailedError(functionName, win::GetLastError());
}

void RaiseFunctionFailedError(const std::string& functionName, win::DWORD errorCode) {
  throw ESysOpsError(FmtOperationMessage(TOperationMessage::FunctionFailed,
                                         {functionName, std::to_string(errorCode), win::SysErrorMessage(errorCode)}));
}

void RaiseOleError(const std::string& functionName, win::HRESULT resultCode) {
  // Room for "0x", eight digits and the terminator. The cast to unsigned makes a negative result
  // such as -2147467259 print as 0x80004005.
  char code[11];
  std::snprintf(code, sizeof code, "0x%.8x", static_cast<unsigned>(resultCode));
  throw ESysOpsError(FmtOperationMessage(TOperationMessage::FunctionFailedWithCode, {functionName, code}));
}

}  // namespace sysops
