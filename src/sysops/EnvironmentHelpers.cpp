// GetEnv and GetCmdTail over the Windows API.
#include "sysops/EnvironmentHelpers.h"

#include "sysops/GrowingBuffer.h"
#include "win/Api.h"

namespace sysops {

namespace {

constexpr win::DWORD FirstBufferSize = 255;

// A blank of the command line: any character up to the space.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

std::string GetEnv(const std::string& name) {
  auto query = [&](char* buffer, win::DWORD size) { return win::GetEnvironmentVariable(name, buffer, size); };
  return CallWithGrowingBuffer(FirstBufferSize, query).value_or(std::string());
}

std::string GetCmdTail() {
  std::string commandLine = win::GetCommandLine();
  std::size_t at = 0;
  bool inQuotes = false;
  for (; at < commandLine.size() && (inQuotes || !IsBlank(commandLine[at])); ++at) {
    if (commandLine[at] == '"') inQuotes = !inQuotes;
  }
  while (at < commandLine.size() && IsBlank(commandLine[at])) ++at;
  return commandLine.substr(at);
}

}  // namespace sysops
