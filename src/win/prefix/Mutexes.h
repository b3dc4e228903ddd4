// Named mutexes that every process on the same prefix sees, as CreateMutex
// and OpenMutex see them.
//
// A named mutex is a lock file in the prefix's private directory
// ".cv-mutexes" (mode 0700): the name in UTF-8 with every byte other than a
// letter, a digit, '.', '_' or '-' written as %XX. The mutex exists while
// some process holds an open file description lock (a shared lock on byte 0)
// on that file: each handle holds one. Closing the last handle of the last
// holder deletes the file under an exclusive lock; an opener that finds its
// file deleted under it starts again, so no mutex is lost between the two.
// A crashed holder's lock goes with its process, and the file left over
// means nothing. "Global\" and "Local\" are one namespace here, as the
// prefix has one session; any other backslash is invalid, as in Windows.
//
// Mutexes of programs that run under Wine live in Wine's server and are not
// seen here; the engine does not run while a Wine server runs for the prefix.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "win/Types.h"
#include "win/prefix/CodePage.h"

namespace win::prefix {

class Mutexes {
 public:
  Mutexes(std::string prefixDirectory, const CodePage& ansi);
  Mutexes(const Mutexes&) = delete;
  Mutexes& operator=(const Mutexes&) = delete;
  ~Mutexes();

  // Same contracts as the mutex methods of win::Host.
  HANDLE CreateMutex(const std::string& name);
  HANDLE OpenMutex(DWORD desiredAccess, const std::string& name);

  bool Owns(HANDLE handle) const;
  BOOL CloseHandle(HANDLE handle);

 private:
  struct Holder;

  std::string Directory;
  const CodePage& Ansi;
  HANDLE NextHandle;
  std::map<HANDLE, std::unique_ptr<Holder>> Handles;
};

}  // namespace win::prefix
