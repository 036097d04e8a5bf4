// CallFields: the call record. Twenty-one field slots, numbered 0 to 20, that the record
// header and the package handlers fill and the output line and the analyser read.
//
// Every slot is kept as its text: a number is stored as its decimal digits, and a slot that
// was never filled reads as empty text, exactly like one set to empty text. One CallFields
// lives in the Session and is reused for every record: its slots keep their capacity, so
// decoding allocates nothing per record.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kavu {

using FieldSlot = int;

namespace slot {
inline constexpr FieldSlot kSerialNumber = 0;
inline constexpr FieldSlot kDate = 1;
inline constexpr FieldSlot kTime = 2;
inline constexpr FieldSlot kCallingId = 3;
inline constexpr FieldSlot kCalledId = 4;
inline constexpr FieldSlot kDuration = 5;
inline constexpr FieldSlot kUnits = 6;
inline constexpr FieldSlot kOgTgp = 7;
inline constexpr FieldSlot kIcTgp = 8;
inline constexpr FieldSlot kOgTrunk = 9;
inline constexpr FieldSlot kIcTrunk = 10;
inline constexpr FieldSlot kConnId = 11;
inline constexpr FieldSlot kZone = 12;
inline constexpr FieldSlot kChb = 13;
inline constexpr FieldSlot kCallingCat = 14;
inline constexpr FieldSlot kTrafficCause = 15;
inline constexpr FieldSlot kServiceIndic = 16;
inline constexpr FieldSlot kBGroupId = 17;
inline constexpr FieldSlot kAddlCallInfo = 18;
inline constexpr FieldSlot kThirdPartyDigit = 19;
inline constexpr FieldSlot kUnused = 20;
inline constexpr int kCount = 21;
}  // namespace slot

// Writes the decimal digits of value (no sign, no leading zeros) at out and returns the end.
// REQUIRES: out has room for 20 characters.
char* WriteDecimal(uint64_t value, char* out);

class CallFields {
 public:
  CallFields();

  // REQUIRES: 0 <= s < slot::kCount for every slot argument below.
  std::string_view Text(FieldSlot s) const { return slots_[s]; }
  bool IsEmpty(FieldSlot s) const { return slots_[s].empty(); }
  void SetText(FieldSlot s, std::string_view text) { slots_[s].assign(text); }
  // Stores the decimal digits of value: no sign, no leading zeros.
  void SetNumber(FieldSlot s, uint64_t value);
  void Clear(FieldSlot s) { slots_[s].clear(); }
  // The slot's text buffer, for decoders that build a text in place.
  std::string& Buffer(FieldSlot s) { return slots_[s]; }

 private:
  std::array<std::string, slot::kCount> slots_;
};

}  // namespace kavu
