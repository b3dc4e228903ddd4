/*
 * Hands out anonymous mappings and records each one by base and rounded size in Reservations.
 * Later commits and decommits must lie within one recorded mapping, and a release removes the
 * mapping together with its record. Both public methods hold the mutex throughout, as Find and the
 * map have no locking of their own.
 */
#include "win/prefix/VirtualMemory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "win/Constants.h"
#include "win/ErrorCodes.h"
#include "win/LastError.h"

namespace win::prefix {

namespace {

std::size_t PageSize() {
  static const std::size_t size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return size;
}

// Returns -1 for any other protection, executable ones included, which VirtualAlloc refuses.
int Protection(DWORD protect) {
  switch (protect) {
    case PAGE_NOACCESS: return PROT_NONE;
    case PAGE_READONLY: return PROT_READ;
    case PAGE_READWRITE: return PROT_READ | PROT_WRITE;
    default: return -1;
  }
}

template <typename Result>
Result Fail(DWORD code, Result result) {
  SetLastError(code);
  return result;
}

}  // namespace

VirtualMemory::~VirtualMemory() {
  for (const auto& [base, size] : Reservations) munmap(base, size);
}

// Takes the last reservation that starts at or below the address and checks that the range ends
// within it. A range running over into a neighbouring reservation is refused, even if the two
// touch. The caller must hold the mutex.
std::map<char*, std::size_t>::iterator VirtualMemory::Find(char* address, std::size_t size) {
  auto it = Reservations.upper_bound(address);
  if (it == Reservations.begin()) return Reservations.end();
  --it;
  if (address + size > it->first + it->second) return Reservations.end();
  return it;
}

void* VirtualMemory::VirtualAlloc(void* address, std::size_t size, DWORD allocationType, DWORD protect) {
  std::lock_guard lock(Mutex);
  int protection = Protection(protect);
  if (size == 0 || protection < 0 || !(allocationType & (MEM_RESERVE | MEM_COMMIT)))
    return Fail(ERROR_INVALID_PARAMETER, static_cast<void*>(nullptr));
  std::size_t page = PageSize();
  char* start = static_cast<char*>(address);
  if (!start || (allocationType & MEM_RESERVE)) {
    if (start) return Fail(ERROR_INVALID_ADDRESS, static_cast<void*>(nullptr));
    // With 4096-byte pages, a request for 5000 bytes reserves 8192.
    std::size_t reserved = (size + page - 1) / page * page;
    // Committing straight away needs the access now; a reservation alone has none.
    int initial = (allocationType & MEM_COMMIT) ? protection : PROT_NONE;
    void* base = mmap(nullptr, reserved, initial, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (base == MAP_FAILED) return Fail(ERROR_NOT_ENOUGH_MEMORY, static_cast<void*>(nullptr));
    Reservations.emplace(static_cast<char*>(base), reserved);
    return base;
  }
  // Widens the range to whole pages: with 4096-byte pages, 10 bytes at offset 4090 touch two
  // pages, so first moves back to offset 0 and length becomes 8192.
  char* first = start - reinterpret_cast<std::uintptr_t>(start) % page;
  char* end = start + size;
  std::size_t length = (static_cast<std::size_t>(end - first) + page - 1) / page * page;
  if (Find(first, length) == Reservations.end()) return Fail(ERROR_INVALID_ADDRESS, static_cast<void*>(nullptr));
  // Pages that are already committed keep their contents and only change their protection.
  if (mprotect(first, length, protection) != 0) return Fail(ERROR_NOT_ENOUGH_MEMORY, static_cast<void*>(nullptr));
  return first;
}

BOOL VirtualMemory::VirtualFree(void* address, std::size_t size, DWORD freeType) {
  std::lock_guard lock(Mutex);
  char* start = static_cast<char*>(address);
  if (freeType == MEM_RELEASE) {
    // A release takes the exact base and size 0; an address inside a reservation is not found.
    auto it = Reservations.find(start);
    if (size != 0 || it == Reservations.end()) return Fail(ERROR_INVALID_PARAMETER, FALSE);
    munmap(it->first, it->second);
    Reservations.erase(it);
    return TRUE;
  }
  if (freeType == MEM_DECOMMIT) {
    std::size_t page = PageSize();
    char* first = start - reinterpret_cast<std::uintptr_t>(start) % page;
    std::size_t length = (static_cast<std::size_t>(start + size - first) + page - 1) / page * page;
    auto it = Find(first, length);
    if (it == Reservations.end()) return Fail(ERROR_INVALID_ADDRESS, FALSE);
    // Fresh zero pages without access, as decommitted memory comes back.
    if (mmap(first, length, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED | MAP_NORESERVE, -1, 0) == MAP_FAILED)
      return Fail(ERROR_NOT_ENOUGH_MEMORY, FALSE);
    // The record in Reservations stays, so the range can be committed again.
    return TRUE;
  }
  return Fail(ERROR_INVALID_PARAMETER, FALSE);
}

}  // namespace win::prefix
