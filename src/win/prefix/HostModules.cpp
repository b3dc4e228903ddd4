// Host shared objects behind LoadLibrary. Only ELF files reach dlopen: the
// loader is not asked to make sense of anything else, and what it refuses
// is reported as Windows reports a file that is no library.
#include "win/prefix/HostModules.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "win/ErrorCodes.h"
#include "win/LastError.h"
#include "win/prefix/Descriptor.h"

namespace win::prefix {

namespace {

class SharedObject final : public HostLibrary {
 public:
  explicit SharedObject(void* handle) : Handle(handle) {}
  ~SharedObject() override { dlclose(Handle); }
  void* GetProcAddress(const std::string& procName) override { return dlsym(Handle, procName.c_str()); }

 private:
  void* Handle;
};

// A missing file is "module not found"; a file that is there but cannot be
// read as an ELF file is no module.
DWORD CheckElfFile(const std::string& hostPath) {
  struct stat st;
  if (stat(hostPath.c_str(), &st) != 0) return errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_MOD_NOT_FOUND;
  if (!S_ISREG(st.st_mode)) return ERROR_BAD_EXE_FORMAT;
  Descriptor file(open(hostPath.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.Get() < 0) return errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_MOD_NOT_FOUND;
  char magic[4] = {};
  if (read(file.Get(), magic, sizeof magic) != static_cast<ssize_t>(sizeof magic) ||
      std::memcmp(magic, "\x7F" "ELF", sizeof magic) != 0)
    return ERROR_BAD_EXE_FORMAT;
  return ERROR_SUCCESS;
}

}  // namespace

std::unique_ptr<HostLibrary> LoadHostSharedObject(const std::string& hostPath) {
  if (DWORD error = CheckElfFile(hostPath)) {
    SetLastError(error);
    return nullptr;
  }
  void* handle = dlopen(hostPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    SetLastError(ERROR_BAD_EXE_FORMAT);
    return nullptr;
  }
  return std::make_unique<SharedObject>(handle);
}

std::string RunningProgramFile() {
  char path[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof path) return std::string();
  return std::string(path, static_cast<std::size_t>(length));
}

}  // namespace win::prefix
