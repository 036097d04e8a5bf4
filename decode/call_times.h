// CallTimes: the part of a call record that a traffic scan reads: the date and the time as
// package 100 writes them (slots 1 and 2 of CallFields) and the duration (slot 5). The record
// decoder fills it through the same package walk that fills CallFields; the handlers store
// nothing else into it (Keeps), so that a record is walked and checked as for CallFields and
// only its time is written.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "decode/call_fields.h"

namespace kavu {

class CallTimes {
 public:
  // The slots it holds; a handler writes no other.
  static constexpr bool Keeps(FieldSlot s) {
    return s == slot::kDate || s == slot::kTime || s == slot::kDuration;
  }

  // Empties the date, the time and the duration.
  void Clear() {
    date_length_ = time_length_ = 0;
    duration_ = 0;
  }

  // REQUIRES: s is slot::kDate or slot::kTime for the text functions below.
  std::string_view Text(FieldSlot s) const {
    return s == slot::kDate ? std::string_view{date_.data(), date_length_}
                            : std::string_view{time_.data(), time_length_};
  }
  bool IsEmpty(FieldSlot s) const { return Text(s).empty(); }
  // Room for the text, as CallFields::Begin; SetSpacelessEnd makes it the slot's text.
  // REQUIRES: at most kTextCapacity characters.
  char* Begin(FieldSlot s) { return s == slot::kDate ? date_.data() : time_.data(); }
  void SetSpacelessEnd(FieldSlot s, const char* end) {
    const auto length = static_cast<size_t>(end - Begin(s));
    (s == slot::kDate ? date_length_ : time_length_) = length;
  }

  // REQUIRES: s is slot::kDuration. Package 100 gives three bytes.
  void SetNumber(FieldSlot, uint64_t value) { duration_ = static_cast<uint32_t>(value); }
  uint32_t duration() const { return duration_; }

  static constexpr size_t kTextCapacity = 16;

 private:
  std::array<char, kTextCapacity> date_{};
  std::array<char, kTextCapacity> time_{};
  size_t date_length_ = 0;
  size_t time_length_ = 0;
  uint32_t duration_ = 0;
};

}  // namespace kavu
