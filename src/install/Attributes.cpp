// Adding an entry's attributes.
#include "install/Attributes.h"

#include "win/Api.h"

namespace install {

// Reads what the path has now and adds attribs to it; NORMAL is masked out because Windows honours
// it only when it stands alone.
void ApplyAttributes(const std::string& fileName, win::DWORD attribs) {
  if (attribs == 0) return;
  const win::DWORD current = win::GetFileAttributes(fileName);
  if (current == win::INVALID_FILE_ATTRIBUTES) return;
  win::SetFileAttributes(fileName, (current & ~win::FILE_ATTRIBUTE_NORMAL) | attribs);
}

}  // namespace install
