// Large arrays reused from one fuzz input to the next. Every extraction run allocates its
// output buffer (OutputFile::kBufferSize, 1 MiB) afresh; under AddressSanitizer a block that
// large is mapped and unmapped anew each time, with its shadow, which cost more than half of a
// run. Here an array of at least kMinReusedSize bytes, once deleted, is kept for the next
// array of exactly its size. While it waits it is poisoned, so a use after delete[] is still
// reported (as a use-after-poison), and being reused at its own size it keeps the allocator's
// redzones at both ends, so an overflow is still reported too. A second delete[] of a kept
// block aborts. Smaller arrays take the sanitizer's own allocator, as before.
#include <sanitizer/allocator_interface.h>
#include <sanitizer/asan_interface.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>

namespace {

constexpr std::size_t kMinReusedSize = std::size_t{64} << 10;
constexpr std::size_t kKeptBlocks = 8;

struct KeptBlock {
  void* block = nullptr;
  std::size_t size = 0;
};

std::mutex kept_mutex;
std::array<KeptBlock, kKeptBlocks> kept;

void* TakeKept(std::size_t size) {
  std::lock_guard lock(kept_mutex);
  for (KeptBlock& k : kept) {
    if (k.block == nullptr || k.size != size) continue;
    void* block = k.block;
    k = {};
    ASAN_UNPOISON_MEMORY_REGION(block, size);
    return block;
  }
  return nullptr;
}

// Keeps block for reuse; false when there is no room, and the block is to be freed.
bool Keep(void* block, std::size_t size) {
  std::lock_guard lock(kept_mutex);
  KeptBlock* room = nullptr;
  for (KeptBlock& k : kept) {
    if (k.block == block) {
      std::fputs("large_block_reuse: delete[] of a block already deleted\n", stderr);
      std::abort();
    }
    if (k.block == nullptr && room == nullptr) room = &k;
  }
  if (room == nullptr) return false;
  ASAN_POISON_MEMORY_REGION(block, size);
  *room = {block, size};
  return true;
}

void* Allocate(std::size_t size) {
  if (size >= kMinReusedSize) {
    if (void* block = TakeKept(size)) return block;
    if (void* block = std::malloc(size)) return block;
    throw std::bad_alloc();
  }
  return ::operator new(size);
}

void Release(void* block) {
  if (block == nullptr) return;
  if (!__sanitizer_get_ownership(block)) {
    std::fputs("large_block_reuse: delete[] of a block not allocated\n", stderr);
    std::abort();
  }
  const std::size_t size = __sanitizer_get_allocated_size(block);
  if (size < kMinReusedSize) return ::operator delete(block);
  if (!Keep(block, size)) std::free(block);
}

}  // namespace

void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete[](void* block, std::size_t) noexcept { Release(block); }
