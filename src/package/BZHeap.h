// The bzip2 library's private heap: one reservation of address space, handed
// out from the bottom up and committed as it goes. Nothing is given back one
// by one; Reset starts again at the base. Decompressing chunk after chunk
// therefore reuses the same pages and never fragments the process heap.
#pragma once

#include <cstddef>

#include "win/Types.h"

namespace package {

class TBZHeap {
 public:
  static constexpr std::size_t DefaultSize = 6291456;

  // Reserves size bytes of address space without access; std::bad_alloc if
  // the system refuses.
  explicit TBZHeap(std::size_t size = DefaultSize);
  TBZHeap(const TBZHeap&) = delete;
  TBZHeap& operator=(const TBZHeap&) = delete;
  ~TBZHeap();

  // Commits and returns the next size bytes. Null when they would pass the
  // end of the reservation (LimitExceeded then says so) or when the commit
  // fails.
  void* Allocate(std::size_t size);
  // Everything handed out is free again.
  void Reset();

  bool LimitExceeded() const { return LimitExceeded_; }

 private:
  win::BYTE* Base;
  std::size_t Size;
  std::size_t Used = 0;
  bool LimitExceeded_ = false;
};

}  // namespace package
