#include "outputs/line_number_text.h"

#include "decode/call_fields.h"

namespace kavu {

void LineNumberText::Set(uint64_t value) {
  char text[kWrittenBytes + 8];  // WriteDecimal may store a word past the digits
  length_ = static_cast<size_t>(WriteDecimal(value, text) - text);
  std::memcpy(digits_, text, length_);
  value_ = value;
}

void LineNumberText::AddOne() {
  ++value_;
  for (size_t i = length_; i-- > 0;) {
    if (digits_[i] != '9') {
      ++digits_[i];
      return;
    }
    digits_[i] = '0';
  }
  // Every digit was a 9: one more digit, a 1 followed by the zeros.
  digits_[0] = '1';
  digits_[length_++] = '0';
}

}  // namespace kavu
