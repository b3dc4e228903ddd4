// The errors the system operations raise and the messages they show. Their
// texts are messages of the active language, whose table lives in package/,
// a library that builds on this one; so the table is reached through a
// formatter that the program installs at start. Until one is installed the
// built-in English texts apply.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "win/Types.h"

namespace sysops {

// The numbers are those of the messages table.
enum class TOperationMessage {
  FunctionFailedWithCode = 45,  // %1 function, %2 result code
  FunctionFailed = 47,          // %1 function, %2 error code, %3 the system's text
  NoRegisterServerEntry = 55,
  RegKeyOpenFailed = 57,  // %1 root key name, %2 subkey
  RestartFailed = 61,
  ErrorCaption = 63,
};

using TOperationMessageFormatter =
    std::function<std::string(TOperationMessage id, const std::vector<std::string>& args)>;

// Installs the formatter of the active language; an empty one brings the
// built-in English texts back.
void SetOperationMessageFormatter(TOperationMessageFormatter formatter);
std::string FmtOperationMessage(TOperationMessage id, const std::vector<std::string>& args = {});

// An operation that failed; the text is the formatted message for the user.
class ESysOpsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Message 47 for functionName with the thread's last error.
[[noreturn]] void RaiseFunctionFailedError(const std::string& functionName);
// Message 47 with a given error code (registry calls return theirs).
[[noreturn]] void RaiseFunctionFailedError(const std::string& functionName, win::DWORD errorCode);
// Message 45 for functionName with resultCode as "0x%.8x".
[[noreturn]] void RaiseOleError(const std::string& functionName, win::HRESULT resultCode);

}  // namespace sysops
