// Address space reserved and committed as VirtualAlloc does it, over mmap:
// a reservation is inaccessible memory; committing makes pages of it usable.
#pragma once

#include <cstddef>
#include <map>
#include <mutex>

#include "win/Types.h"

namespace win::prefix {

class VirtualMemory {
 public:
  VirtualMemory() = default;
  VirtualMemory(const VirtualMemory&) = delete;
  VirtualMemory& operator=(const VirtualMemory&) = delete;
  ~VirtualMemory();

  void* VirtualAlloc(void* address, std::size_t size, DWORD allocationType, DWORD protect);
  BOOL VirtualFree(void* address, std::size_t size, DWORD freeType);

 private:
  // The reservation that holds [address, address + size), or end().
  std::map<char*, std::size_t>::iterator Find(char* address, std::size_t size);

  std::mutex Mutex;
  std::map<char*, std::size_t> Reservations;  // base -> size
};

}  // namespace win::prefix
