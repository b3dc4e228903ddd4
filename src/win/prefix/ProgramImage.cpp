/*
 * Opens a file and classifies it by its first bytes as a host program, a Windows program or
 * neither.
 */
#include "win/prefix/ProgramImage.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "win/prefix/Descriptor.h"

namespace win::prefix {

ProgramKind ProgramKindOf(const std::string& hostPath) {
  Descriptor file(open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  if (file.Get() < 0) return ProgramKind::None;
  char head[4] = {};
  // A failed read gives -1 and an empty file 0, so neither passes a length test below and the
  // result is None.
  ssize_t got = read(file.Get(), head, sizeof head);
  if (got == 4 && std::memcmp(head,
                              "\x7F"
                              "ELF",
                              4) == 0)
    return ProgramKind::Host;
  if (got >= 2 && head[0] == '#' && head[1] == '!') return ProgramKind::Host;
  if (got >= 2 && head[0] == 'M' && head[1] == 'Z') return ProgramKind::Windows;
  return ProgramKind::None;
}

}  // namespace win::prefix
