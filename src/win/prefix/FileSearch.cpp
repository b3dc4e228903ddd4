/*
 * Lists the directory entries that match a mask, then describes them one at a time as find data.
 * The names are collected up front, while attributes, times and sizes are read only when the
 * search reaches an entry.
 */
#include "win/prefix/FileSearch.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

#include "win/prefix/DosAttributes.h"
#include "win/prefix/Drives.h"
#include "win/prefix/FileTimes.h"
#include "win/prefix/NameFolding.h"

namespace win::prefix {

FileSearch::FileSearch(std::vector<FoundName> names) : Names(std::move(names)) {}

bool FileSearch::Next(WIN32_FIND_DATA& data) {
  while (At < Names.size()) {
    const FoundName& found = Names[At++];
    // An entry deleted since the listing can no longer be described and is passed over.
    if (DescribeEntry(found.HostPath, found.Name, data)) return true;
  }
  return false;
}

bool ListMatching(const std::string& hostDirectory, const std::string& parentHostPath, bool withDotEntries,
                  const Wildcard& mask, const CodePage& codePage, std::vector<FoundName>& names) {
  std::unique_ptr<DIR, int (*)(DIR*)> scan(opendir(hostDirectory.c_str()), closedir);
  // On failure names keeps its old contents.
  if (!scan) return false;
  names.clear();
  if (withDotEntries) {
    if (mask.Matches(u".")) names.push_back({hostDirectory, "."});
    if (mask.Matches(u"..")) names.push_back({parentHostPath, ".."});
  }
  while (dirent* entry = readdir(scan.get())) {
    std::string_view hostName(entry->d_name);
    if (hostName == "." || hostName == "..") continue;
    if (!mask.Matches(CodePage::Utf8ToUtf16(hostName))) continue;
    std::string name = IsAscii(hostName) ? std::string(hostName) : codePage.Utf8ToAnsi(hostName);
    // The path keeps the host's UTF-8 name, because the ANSI form may not lead back to the file.
    names.push_back({JoinHostPath(hostDirectory, std::string(hostName)), std::move(name)});
  }
  return true;
}

bool DescribeEntry(const std::string& hostPath, const std::string& name, WIN32_FIND_DATA& data) {
  struct stat st;
  // A dangling link fails stat, so lstat describes the link itself.
  if (stat(hostPath.c_str(), &st) != 0 && lstat(hostPath.c_str(), &st) != 0) return false;
  data = WIN32_FIND_DATA();
  std::size_t slash = hostPath.rfind('/');
  // For "." the path ends in the directory's real name; one like ".wine" would wrongly make the
  // entry hidden.
  std::string hostName = name == "." || name == ".." ? name : hostPath.substr(slash + 1);
  data.dwFileAttributes = DosAttributesOf(hostPath, st, hostName);
  data.ftCreationTime = data.ftLastWriteTime = ToFileTime(st.st_mtim);
  data.ftLastAccessTime = ToFileTime(st.st_atim);
  if (!S_ISDIR(st.st_mode)) {
    auto size = static_cast<ULONGLONG>(st.st_size);
    // A size of 0x140000000 gives high 1 and low 0x40000000; directories keep the zeros set by the
    // reset above.
    data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
  }
  data.cFileName = name;
  return true;
}

}  // namespace win::prefix
