// CallFields: the call record. Twenty-one field slots, numbered 0 to 20, that the record
// header and the package handlers fill and the output line and the analyser read.
//
// Every slot is kept as its text: a number is stored as its decimal digits, and a slot that
// was never filled reads as empty text, exactly like one set to empty text. Each slot holds
// its text in place, in room for the longest text any slot can take, so decoding allocates
// nothing, and the part an output line prints is found when the text is stored, so that
// CopyPrintedText copies a short one with one fixed-size copy and no check.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
// REQUIRES: out has room for 24 characters (the bytes past the digits are junk).
char* WriteDecimal(uint64_t value, char* out);

class CallFields {
 public:
  // The longest text a slot can take: package 142/170 with L = 255 gives 250 digit bytes.
  static constexpr size_t kSlotCapacity = 512;

  // The decoder's handlers store every slot into it (CallTimes keeps only some).
  static constexpr bool Keeps(FieldSlot) { return true; }

  // REQUIRES: 0 <= s < slot::kCount for every slot argument below.
  std::string_view Text(FieldSlot s) const { return {SlotStart(s), extent_[s].length}; }
  bool IsEmpty(FieldSlot s) const { return extent_[s].length == 0; }
  // The text as an output line prints it: without leading and trailing spaces (code 32).
  std::string_view PrintedText(FieldSlot s) const {
    const Extent& e = extent_[s];
    return {text_.data() + e.printed_at, e.printed_length};
  }
  // Writes PrintedText(s) at out and returns its end. A short text is copied with one
  // fixed-size copy, so up to kSlotCapacity bytes at out may be overwritten.
  char* CopyPrintedText(FieldSlot s, char* out) const {
    const Extent& e = extent_[s];
    if (e.printed_length <= kShortText)  // most texts are this short
      std::memcpy(out, text_.data() + e.printed_at, kShortText);
    else
      std::memcpy(out, text_.data() + e.printed_at, e.printed_length);
    return out + e.printed_length;
  }

  // REQUIRES: text.size() <= kSlotCapacity.
  void SetText(FieldSlot s, std::string_view text);
  // Stores the decimal digits of value: no sign, no leading zeros.
  void SetNumber(FieldSlot s, uint64_t value);
  void Clear(FieldSlot s) { extent_[s] = {}; }
  // Clears slots first to last, both included.
  void ClearSlots(FieldSlot first, FieldSlot last) {
    std::fill(extent_.begin() + first, extent_.begin() + last + 1, Extent{});
  }

  // For decoders that build a text in place: they write at most kSlotCapacity characters
  // from Begin(s) on, then SetEnd(s, end) makes them the slot's text.
  char* Begin(FieldSlot s) { return text_.data() + SlotOffset(s); }
  void SetEnd(FieldSlot s, const char* end);
  // SetEnd for a text that holds no space, such as digits and separators: nothing to trim.
  void SetSpacelessEnd(FieldSlot s, const char* end) {
    const auto length = static_cast<uint16_t>(end - Begin(s));
    extent_[s] = {SlotOffset(s), length, length};
  }

 private:
  static constexpr size_t kShortText = 16;
  static_assert(kShortText <= kSlotCapacity);

  static uint32_t SlotOffset(FieldSlot s) { return static_cast<uint32_t>(s * kSlotCapacity); }
  const char* SlotStart(FieldSlot s) const { return text_.data() + SlotOffset(s); }

  // A slot's text is its room's first `length` characters; it prints as the printed_length
  // characters from text_[printed_at] on. An empty slot prints from text_[0], with length 0.
  struct Extent {
    uint32_t printed_at = 0;
    uint16_t printed_length = 0;
    uint16_t length = 0;
  };
  std::array<Extent, slot::kCount> extent_{};
  // Every slot's room, one after another, and kShortText bytes more, so that a fixed-size copy
  // from anywhere in a room stays inside. Zeroed once, so that what such a copy reads past a
  // text is known.
  std::array<char, slot::kCount * kSlotCapacity + kShortText> text_{};
};

}  // namespace kavu
