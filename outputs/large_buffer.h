// LargeBufferAllocator: the allocator of long arrays that are filled once, fresh, and handed
// on (the cells, codes and moments of a data frame of a million calls). An array of many
// megabytes is mapped on its own, aligned, and asked to be backed by huge pages where the
// system has them (Linux with transparent huge pages "madvise"), so that filling it takes one
// page fault per 2 MiB rather than per 4 KiB: those faults cost more than the writes. A
// smaller array, and any array on a system without them, comes from operator new as with
// std::allocator. Not for arrays that operator new can give memory of arrays freed before
// (the run's own columns): a mapping is always fresh, and zeroing it costs more than reusing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace kavu {

// The size from which an array is mapped on its own, and the huge page it is aligned to.
inline constexpr size_t kLargeBufferBytes = size_t{4} << 20;
inline constexpr size_t kHugePageBytes = size_t{2} << 20;

#if defined(__linux__) && defined(MADV_HUGEPAGE)

// Maps bytes (a multiple of kHugePageBytes) at an address aligned to kHugePageBytes.
inline void* MapLargeBuffer(size_t bytes) {
  const size_t mapped = bytes + kHugePageBytes;
  void* area = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (area == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<uintptr_t>(area);
  const uintptr_t aligned = (start + kHugePageBytes - 1) & ~(uintptr_t{kHugePageBytes} - 1);
  if (aligned > start) munmap(area, aligned - start);
  const uintptr_t end = start + mapped;
  if (end > aligned + bytes) munmap(reinterpret_cast<void*>(aligned + bytes), end - aligned - bytes);
  madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE);  // a hint: fails harmlessly
  return reinterpret_cast<void*>(aligned);
}

inline void UnmapLargeBuffer(void* at, size_t bytes) { munmap(at, bytes); }

inline constexpr bool kMapsLargeBuffers = true;

#else

inline void* MapLargeBuffer(size_t) { throw std::bad_alloc(); }
inline void UnmapLargeBuffer(void*, size_t) {}
inline constexpr bool kMapsLargeBuffers = false;

#endif

template <typename T>
class LargeBufferAllocator {
 public:
  using value_type = T;

  LargeBufferAllocator() = default;
  template <typename U>
  LargeBufferAllocator(const LargeBufferAllocator<U>&) {}  // NOLINT: as std::allocator

  T* allocate(size_t n) {
    if (n > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
    const size_t bytes = n * sizeof(T);
    if (!MappedOnItsOwn(bytes)) return static_cast<T*>(::operator new(bytes));
    return static_cast<T*>(MapLargeBuffer(Rounded(bytes)));
  }
  void deallocate(T* p, size_t n) noexcept {
    const size_t bytes = n * sizeof(T);
    if (!MappedOnItsOwn(bytes)) {
      ::operator delete(p);
      return;
    }
    UnmapLargeBuffer(p, Rounded(bytes));
  }

  template <typename U>
  bool operator==(const LargeBufferAllocator<U>&) const {
    return true;
  }

 private:
  static bool MappedOnItsOwn(size_t bytes) { return kMapsLargeBuffers && bytes >= kLargeBufferBytes; }
  static size_t Rounded(size_t bytes) {
    return (bytes + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
  }
};

// A vector whose long arrays are mapped as LargeBufferAllocator says.
template <typename T>
using LargeVector = std::vector<T, LargeBufferAllocator<T>>;

}  // namespace kavu
