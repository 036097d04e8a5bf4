// The allocator of a block's long arrays: a vector that grows from small storage into mapped
// storage, and back, keeps every value, and mapped storage starts on a huge page.
#include <gtest/gtest.h>

#include <cstdint>

#include "outputs/large_buffer.h"

namespace kavu {
namespace {

TEST(LargeBuffer, AVectorKeepsItsValuesAcrossTheSizeWhereItIsMapped) {
  constexpr size_t kPast = 3 * kLargeBufferBytes / sizeof(int64_t) + 5;  // a few regrowths
  LargeVector<int64_t> values;
  for (size_t i = 0; i < kPast; ++i) values.push_back(static_cast<int64_t>(i * 7));
  for (size_t i = 0; i < kPast; i += 4099) ASSERT_EQ(values[i], static_cast<int64_t>(i * 7));
  if (kMapsLargeBuffers) {
    EXPECT_EQ(reinterpret_cast<uintptr_t>(values.data()) % kHugePageBytes, 0u);
  }
  values.resize(100);
  values.shrink_to_fit();  // back into storage of operator new
  EXPECT_EQ(values[99], 99 * 7);
  LargeVector<int64_t> moved = std::move(values);
  EXPECT_EQ(moved.size(), 100u);
}

TEST(LargeBuffer, MappedStorageIsZeroedAndAnOddSizeIsRoundedUp) {
  // A size that is no multiple of a huge page: its last byte is the mapping's too.
  LargeVector<uint8_t> bytes(kLargeBufferBytes + 3);
  EXPECT_EQ(bytes.front(), 0);
  EXPECT_EQ(bytes.back(), 0);
  bytes.back() = 0xFF;
  EXPECT_EQ(bytes[bytes.size() - 1], 0xFF);
}

}  // namespace
}  // namespace kavu
