// The file's bytes as UTF-8 text: the formats other than text take each byte of a value as a
// Latin-1 character, so that a byte above 0x7F becomes the two bytes of its code point.
#pragma once

namespace kavu {

// Writes the character of byte c in UTF-8 at out and returns the end (one or two bytes).
inline char* WriteLatin1AsUtf8(unsigned char c, char* out) {
  if (c < 0x80) {
    *out = static_cast<char>(c);
    return out + 1;
  }
  out[0] = static_cast<char>(0xC0 | (c >> 6));
  out[1] = static_cast<char>(0x80 | (c & 0x3F));
  return out + 2;
}

}  // namespace kavu
