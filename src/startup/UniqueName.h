// Fresh names "cv-XXXXX<extension>" (five base-32 digits) in a directory,
// taken by creating them: each candidate is created at once (a new empty
// file, or a directory) and the next number is tried when the name is
// taken, so no other process can get in between a test and the creation.
// The name found is the one a test for existence would have found.
#pragma once

#include <functional>
#include <cstdint>
#include <string>

namespace startup {

enum class TUniqueNameKind {
  File,              // an empty file, made with CREATE_NEW
  Directory,
  PrivateDirectory,  // only the user running the engine may enter it
};

// The name created, or the one whose creation failed for another reason
// than being taken (the last error then tells why). When every number is
// taken, raises message 64 with the directory.
struct TUniqueName {
  std::string Name;
  bool Created = false;
};
TUniqueName CreateUniqueName(const std::string& directory, const std::string& extension, TUniqueNameKind kind);
// The same, raising message 47 (CreateFile or CreateDirectory) for another
// failure.
std::string GenerateUniqueName(const std::string& directory, const std::string& extension,
                               TUniqueNameKind kind = TUniqueNameKind::File);

// Where the numbers start; random unless a test fixes it. The function gets
// the count of numbers (2^25) and returns one below it.
void SetUniqueNameStart(std::function<std::uint32_t(std::uint32_t count)> start);

}  // namespace startup
