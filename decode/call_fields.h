// CallFields: the call record. Twenty-one field slots, numbered 0 to 20, that the record
// header and the package handlers fill and the output line and the analyser read.
//
// Every slot is kept as its text: a number is stored as its decimal digits, and a slot that
// was never filled reads as empty text, exactly like one set to empty text. Each slot holds
// its text in place, in room for the longest text any slot can take, so decoding allocates
// nothing and a reader may copy a fixed number of bytes from a slot's start without a check.
#pragma once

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

  // REQUIRES: 0 <= s < slot::kCount for every slot argument below.
  std::string_view Text(FieldSlot s) const { return {text_[s].data(), extent_[s].length}; }
  bool IsEmpty(FieldSlot s) const { return extent_[s].length == 0; }
  // The text as an output line prints it: without leading and trailing spaces (code 32).
  std::string_view PrintedText(FieldSlot s) const {
    const Extent& e = extent_[s];
    return {text_[s].data() + e.printed_first,
            static_cast<size_t>(e.printed_end - e.printed_first)};
  }
  // Writes PrintedText(s) at out and returns its end. A short text is copied with one
  // fixed-size copy, so up to kSlotCapacity bytes at out may be overwritten.
  char* CopyPrintedText(FieldSlot s, char* out) const {
    const std::string_view printed = PrintedText(s);
    if (extent_[s].printed_end <= kShortText)  // most texts end this early in their slot
      std::memcpy(out, printed.data(), kShortText);
    else
      std::memcpy(out, printed.data(), printed.size());
    return out + printed.size();
  }

  // REQUIRES: text.size() <= kSlotCapacity.
  void SetText(FieldSlot s, std::string_view text);
  // Stores the decimal digits of value: no sign, no leading zeros.
  void SetNumber(FieldSlot s, uint64_t value);
  void Clear(FieldSlot s) { extent_[s] = {}; }

  // For decoders that build a text in place: they write at most kSlotCapacity characters
  // from Begin(s) on, then SetEnd(s, end) makes them the slot's text.
  char* Begin(FieldSlot s) { return text_[s].data(); }
  void SetEnd(FieldSlot s, const char* end);
  // SetEnd for a text that holds no space, such as digits and separators: nothing to trim.
  void SetSpacelessEnd(FieldSlot s, const char* end) {
    const auto length = static_cast<uint16_t>(end - text_[s].data());
    extent_[s] = {length, 0, length, 0};
  }

 private:
  static constexpr size_t kShortText = 32;
  static_assert(kShortText <= kSlotCapacity);

  // A slot's text is text_[s][0, length); it prints as [printed_first, printed_end).
  struct Extent {
    uint16_t length = 0;
    uint16_t printed_first = 0;
    uint16_t printed_end = 0;
    uint16_t unused = 0;  // makes an Extent one 8-byte word
  };
  std::array<Extent, slot::kCount> extent_{};
  // Zeroed once, so that bytes past a slot's text, which a fixed-size copy may read, are known.
  std::array<std::array<char, kSlotCapacity>, slot::kCount> text_{};
};

}  // namespace kavu
