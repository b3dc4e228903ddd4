// One FindFirstFile search: the matching names of a directory, taken when the
// search starts, and described (attributes, times, size) as they are reached,
// so that an entry deleted meanwhile is skipped.
#pragma once

#include <string>
#include <vector>

#include "win/Host.h"
#include "win/prefix/CodePage.h"
#include "win/prefix/Wildcard.h"

namespace win::prefix {

struct FoundName {
  std::string HostPath;
  std::string Name;  // as the search reports it, in the ANSI code page
};

class FileSearch {
 public:
  explicit FileSearch(std::vector<FoundName> names);
  FileSearch(const FileSearch&) = delete;
  FileSearch& operator=(const FileSearch&) = delete;

  // False at the end.
  bool Next(WIN32_FIND_DATA& data);

 private:
  std::vector<FoundName> Names;
  std::size_t At = 0;
};

// The entries of hostDirectory whose names match mask, in directory order;
// "." and ".." first when withDotEntries (any directory but a drive's root).
// Host names the code page cannot hold come with '?' for those characters
// (and cannot be opened by that name). False with errno set when the
// directory cannot be read.
bool ListMatching(const std::string& hostDirectory, const std::string& parentHostPath, bool withDotEntries,
                  const Wildcard& mask, const CodePage& codePage, std::vector<FoundName>& names);

// Attributes, times and size of a host entry; false when it is gone.
bool DescribeEntry(const std::string& hostPath, const std::string& name, WIN32_FIND_DATA& data);

}  // namespace win::prefix
