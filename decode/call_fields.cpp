#include "decode/call_fields.h"

#include <charconv>

namespace kavu {

namespace {
// The longest text a slot can take: package 142/170 with L = 255 gives 250 digit bytes.
constexpr size_t kSlotCapacity = 512;
}  // namespace

CallFields::CallFields() {
  for (auto& text : slots_) text.reserve(kSlotCapacity);
}

void CallFields::SetNumber(FieldSlot s, uint64_t value) {
  char digits[20];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  slots_[s].assign(digits, end);
}

}  // namespace kavu
