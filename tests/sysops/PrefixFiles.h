// Host-side access to the files and registry of the prefix a test runs on,
// for setting up a case and for looking at what an operation left behind.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/TempPrefix.h"
#include "win/Api.h"

namespace sysopstest {

inline void WriteHostFile(const cvtest::TempPrefix& prefix, const std::string& relative, const std::string& content) {
  std::filesystem::path path = prefix.HostPath(relative);
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

inline std::string ReadHostFile(const cvtest::TempPrefix& prefix, const std::string& relative) {
  std::ifstream in(prefix.HostPath(relative), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A host program: a shell script, made executable.
inline void WriteHostScript(const cvtest::TempPrefix& prefix, const std::string& relative, const std::string& body) {
  WriteHostFile(prefix, relative, "#!/bin/sh\n" + body);
  std::filesystem::permissions(prefix.HostPath(relative), std::filesystem::perms::owner_all);
}

inline bool HostFileExists(const cvtest::TempPrefix& prefix, const std::string& relative) {
  return std::filesystem::exists(std::filesystem::symlink_status(prefix.HostPath(relative)));
}

// Makes the prefix a Windows 98 one, as winecfg would, and reopens it.
inline void UseWindows98(cvtest::TempPrefix& prefix) {
  win::HKEY key = 0;
  win::RegCreateKeyEx(win::HKEY_CURRENT_USER, "Software\\Wine", 0, "", 0, win::KEY_SET_VALUE, &key, nullptr);
  const char version[] = "win98";
  win::RegSetValueEx(key, "Version", 0, win::REG_SZ, reinterpret_cast<const win::BYTE*>(version), sizeof version);
  win::RegCloseKey(key);
  prefix.Reopen();
}

}  // namespace sysopstest
