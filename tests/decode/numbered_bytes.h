// The contents the input-file tests read back: every byte value, several times over, and the
// byte that a 1-based position of such a file holds.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tests/fixtures/billing_bytes.h"

namespace kavu::fixture {

// Every byte value, several times over, so that a byte read from the wrong position shows.
inline Bytes NumberedBytes(size_t size) {
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 256);
  return bytes;
}

// The byte at a 1-based position as the file holds it, -1 outside it.
inline int ExpectedByte(const Bytes& content, int64_t p) {
  return p >= 1 && p <= static_cast<int64_t>(content.size()) ? content[p - 1] : -1;
}

}  // namespace kavu::fixture
