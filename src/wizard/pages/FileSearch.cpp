// ForEachMatch over the system's file search.
#include "wizard/pages/FileSearch.h"

#include "win/Api.h"

namespace wizard {

namespace {

class TSearchHandle {
 public:
  explicit TSearchHandle(win::HANDLE handle) : Handle(handle) {}
  // Copying is ruled out because two owners would close the same handle twice.
  TSearchHandle(const TSearchHandle&) = delete;
  TSearchHandle& operator=(const TSearchHandle&) = delete;
  ~TSearchHandle() {
    // A failed search has no handle to close.
    if (Handle != win::INVALID_HANDLE_VALUE) win::FindClose(Handle);
  }
  win::HANDLE Handle;
};

}  // namespace

void ForEachMatch(const std::string& pattern, const std::function<void(const win::WIN32_FIND_DATA& found)>& callback) {
  win::WIN32_FIND_DATA found;
  TSearchHandle search(win::FindFirstFile(pattern, found));
  if (search.Handle == win::INVALID_HANDLE_VALUE) return;
  // FindFirstFile has already filled in the first match, so the callback comes before the first
  // FindNextFile. If the callback throws, the destructor still closes the search.
  do callback(found);
  while (win::FindNextFile(search.Handle, found));
}

}  // namespace wizard
