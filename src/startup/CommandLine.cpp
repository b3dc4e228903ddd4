/*
 * Splits the command line tail by hand. SplitParameters calls NextParameter with a shared position
 * until it returns an empty string, and the count and the lookup are both built on that split.
 * Nothing is kept between calls: the count and a lookup by a nonzero index each split the tail
 * anew.
 */
#include "startup/CommandLine.h"

#include "sysops/EnvironmentHelpers.h"
#include "win/Api.h"
#include "win/Modules.h"

namespace startup {

namespace {

bool IsSeparator(char c) { return c != '\0' && static_cast<unsigned char>(c) <= ' '; }
bool IsParameterCharacter(char c) { return static_cast<unsigned char>(c) > ' '; }

// One parameter from position at, which moves past it. An empty result
// means the text has ended. A NUL ends the text, as in the C string the
// system hands out.
std::string NextParameter(const std::string& text, std::size_t& at) {
  auto charAt = [&](std::size_t i) { return i < text.size() ? text[i] : '\0'; };
  for (;;) {
    while (IsSeparator(charAt(at))) ++at;
    // An empty pair of quotation marks is skipped like a blank, because an empty result would tell
    // SplitParameters that the text has ended.
    if (charAt(at) == '"' && charAt(at + 1) == '"')
      at += 2;
    else
      break;
  }
  std::string parameter;
  // Text beyond 4096 characters is not dropped but starts the next parameter: 5000 plain
  // characters give one parameter of 4096 and one of 904.
  while (IsParameterCharacter(charAt(at)) && parameter.size() < MaxParameterLength) {
    if (charAt(at) == '"') {
      ++at;
      while (charAt(at) != '\0' && charAt(at) != '"' && parameter.size() < MaxParameterLength)
        parameter += text[at++];
      if (charAt(at) == '"') ++at;
    } else {
      parameter += text[at++];
    }
  }
  return parameter;
}

}  // namespace

std::vector<std::string> SplitParameters(const std::string& tail) {
  std::vector<std::string> parameters;
  std::size_t at = 0;
  for (std::string parameter = NextParameter(tail, at); !parameter.empty(); parameter = NextParameter(tail, at))
    parameters.push_back(std::move(parameter));
  return parameters;
}

int CommandLineParamCount() { return static_cast<int>(SplitParameters(sysops::GetCmdTail()).size()); }

std::string CommandLineParam(int index) {
  if (index == 0) {
    char path[win::MAX_PATH + 1] = {};
    win::DWORD length = win::GetModuleFileName(0, path, win::MAX_PATH);
    return std::string(path, length);
  }
  std::vector<std::string> parameters = SplitParameters(sysops::GetCmdTail());
  if (index < 0 || static_cast<std::size_t>(index) > parameters.size()) return std::string();
  return parameters[static_cast<std::size_t>(index) - 1];
}

}  // namespace startup
