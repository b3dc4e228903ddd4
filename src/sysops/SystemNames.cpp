/*
 * Fetches each name into a fixed stack buffer and copies it out.
 */
#include "sysops/SystemNames.h"

#include "win/Api.h"

namespace sysops {

std::string GetComputerNameString() {
  char buffer[16];
  win::DWORD size = sizeof buffer;
  if (!win::GetComputerName(buffer, &size)) return "";
  // On success size holds the length without the terminator, unlike GetUserName's.
  return std::string(buffer, size);
}

std::string GetUserNameString() {
  char buffer[256];
  win::DWORD size = sizeof buffer;
  if (!win::GetUserName(buffer, &size)) return "";
  // The size GetUserName reports counts the terminator.
  return std::string(buffer);
}

}  // namespace sysops
