// The bump allocator over win::VirtualAlloc.
#include "package/BZHeap.h"

#include <cstddef>
#include <new>

#include "win/Api.h"

namespace package {

namespace {

// NOTE: a 32-bit process rounds to 4 bytes; bzip2's state holds pointers,
// which on a 64-bit host want 8, so we keep what malloc guarantees.
constexpr std::size_t Alignment = alignof(std::max_align_t);

std::size_t RoundUp(std::size_t size) { return (size + Alignment - 1) & ~(Alignment - 1); }

}  // namespace

TBZHeap::TBZHeap(std::size_t size)
    : Base(static_cast<win::BYTE*>(win::VirtualAlloc(nullptr, size, win::MEM_RESERVE, win::PAGE_NOACCESS))),
      Size(size) {
  if (!Base) throw std::bad_alloc();
}

TBZHeap::~TBZHeap() { win::VirtualFree(Base, 0, win::MEM_RELEASE); }

void* TBZHeap::Allocate(std::size_t size) {
  // The first test keeps the rounding from overflowing.
  if (size > Size - Used || RoundUp(size) > Size - Used) {
    LimitExceeded_ = true;
    return nullptr;
  }
  size = RoundUp(size);
  win::BYTE* block = Base + Used;
  if (!win::VirtualAlloc(block, size, win::MEM_COMMIT, win::PAGE_READWRITE)) return nullptr;
  Used += size;
  return block;
}

void TBZHeap::Reset() {
  Used = 0;
  LimitExceeded_ = false;
}

}  // namespace package
