// The profile (INI) functions of the host with Windows semantics. Nothing is
// cached: every call reads the file afresh, so other writers are always seen,
// and every change replaces the file atomically.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "win/Types.h"
#include "win/prefix/CodePage.h"

namespace win::prefix {

class IniDocument;

class Profiles {
 public:
  // The host path of a Windows path; nullopt, with the last error set, when it cannot be mapped.
  using HostPathFunction = std::function<std::optional<std::string>(const std::string& windowsPath)>;
  // Receives one line of text per problem found in a file (a damaged file).
  using DiagnosticsSink = std::function<void(const std::string&)>;

  // windowsDirectory: "C:\\windows", where WIN.INI and files named without a directory lie.
  Profiles(const CodePage& codePage, std::string windowsDirectory, HostPathFunction toHostPath,
           DiagnosticsSink diagnostics);
  Profiles(const Profiles&) = delete;
  Profiles& operator=(const Profiles&) = delete;

  // Same contracts as the profile methods of win::Host. A file that cannot be
  // read reads as empty; a damaged one as the lines before the damage.
  std::vector<std::string> GetProfileSectionNames(const std::string& fileName);
  std::vector<std::string> GetProfileKeyNames(const std::string& fileName, const std::string& section);
  std::optional<std::string> GetProfileValue(const std::string& fileName, const std::string& section,
                                             const std::string& key);
  // Fails with ERROR_ACCESS_DENIED for a read-only file, ERROR_FILE_CORRUPT for
  // a damaged one, ERROR_PATH_NOT_FOUND when the directory is missing, and
  // ERROR_INVALID_PARAMETER for a line break in a name or value (it would
  // make lines of its own).
  BOOL WriteProfileValue(const std::string& fileName, const std::optional<std::string>& section,
                         const std::optional<std::string>& key, const std::optional<std::string>& value);

 private:
  struct IniFile;

  std::string WindowsPathOf(const std::string& fileName) const;
  std::optional<IniFile> Open(const std::string& fileName);
  BOOL Replace(const IniFile& file, const IniDocument& document);
  void Report(const std::string& message);

  CodePage CodePage_;
  std::string WindowsDirectory;
  HostPathFunction ToHostPath;
  DiagnosticsSink Diagnostics;
  std::mutex Mutex;
  // A damaged file is reported once, not at every read of it.
  std::set<std::string> Reported;
};

}  // namespace win::prefix
