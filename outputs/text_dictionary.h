// TextDictionary: the distinct texts of a column, each kept once and numbered in the order
// they first came (0, 1, ...), so that a column of texts is a column of small codes. The
// texts it is made for are short (trunk groups, trunks, dates, times): a text of up to 16
// bytes is its own key, two words that the table compares at once, so that looking it up
// costs a hash of two words and no compare of bytes; a longer one is hashed and compared as
// bytes. A caller that can number the texts of a shape itself (the times of a day) finds them
// by that number instead.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace kavu {

class TextDictionary {
 public:
  TextDictionary() : starts_{0}, slots_(kFirstSlots) {}

  // The code of text, which is added when it is new.
  int32_t CodeOf(std::string_view text) {
    const Key key = KeyOf(text);
    const size_t mask = slots_.size() - 1;
    size_t i = key.Hash() & mask;
    for (; slots_[i].code != kNoCode; i = (i + 1) & mask) {
      const Slot& slot = slots_[i];
      if (slot.key == key && (text.size() <= kKeyBytes || Text(slot.code) == text))
        return slot.code;
    }
    return Add(text, key, i);
  }

  // The code of text, which a caller has found to be the one text of its shape with index
  // (0 <= index < shortcuts): looked up without a hash once it has been seen.
  int32_t CodeOf(std::string_view text, int32_t index, int32_t shortcuts) {
    if (shortcuts_.empty()) shortcuts_.assign(static_cast<size_t>(shortcuts), kNoCode);
    int32_t& code = shortcuts_[static_cast<size_t>(index)];
    if (code == kNoCode) code = CodeOf(text);
    return code;
  }

  // Adds text with the next code without entering it in the table: for a caller that finds
  // every text of its shape by its own numbers, and never by CodeOf(text). REQUIRES: text is
  // not in it, and is never looked for by CodeOf(text).
  int32_t AddUnlisted(std::string_view text) {
    const int32_t code = size();
    bytes_.append(text);
    starts_.push_back(bytes_.size());
    return code;
  }

  int32_t size() const { return static_cast<int32_t>(starts_.size() - 1); }
  // Forgets every text; keeps the memory of its table.
  void Clear() {
    bytes_.clear();
    starts_.assign(1, 0);
    std::fill(slots_.begin(), slots_.end(), Slot{});
    listed_ = 0;
    shortcuts_.clear();
  }
  // REQUIRES: 0 <= code < size().
  std::string_view Text(int32_t code) const {
    const size_t begin = starts_[static_cast<size_t>(code)];
    return {bytes_.data() + begin, starts_[static_cast<size_t>(code) + 1] - begin};
  }

 private:
  static constexpr int32_t kNoCode = -1;
  static constexpr size_t kFirstSlots = 64;  // a power of two
  static constexpr size_t kKeyBytes = 16;

  static uint64_t Load8(const char* at) {
    uint64_t word;
    std::memcpy(&word, at, 8);
    return word;
  }
  static uint64_t Load4(const char* at) {
    uint32_t word;
    std::memcpy(&word, at, 4);
    return word;
  }

  // A text of up to 16 bytes in two words and its size, which tell it from every other such
  // text; a longer text's key holds its size and a hash of its bytes. Every load is of a
  // fixed size: the words of a short text overlap rather than read past it.
  struct Key {
    uint64_t first = 0;
    uint64_t second = 0;
    uint64_t size = 0;
    bool operator==(const Key&) const = default;
    uint64_t Hash() const {
      uint64_t hash = (first ^ size * 0x9E3779B97F4A7C15ull) * 0xFF51AFD7ED558CCDull;
      hash = (hash ^ (hash >> 32) ^ second) * 0xC4CEB9FE1A85EC53ull;
      return hash ^ (hash >> 29);
    }
  };
  static Key KeyOf(std::string_view text) {
    const char* p = text.data();
    const size_t n = text.size();
    Key key;
    key.size = n;
    if (n >= 8 && n <= kKeyBytes) {
      key.first = Load8(p);
      key.second = Load8(p + n - 8);
    } else if (n >= 4 && n < 8) {
      key.first = Load4(p) | Load4(p + n - 4) << 32;
    } else if (n < 4) {
      for (size_t i = 0; i < n; ++i)
        key.first |= uint64_t{static_cast<unsigned char>(p[i])} << 8 * i;
    } else {
      for (size_t i = 0; i + 8 <= n; i += 8)
        key.first = (key.first ^ Load8(p + i)) * 0xFF51AFD7ED558CCDull;
      key.second = Load8(p + n - 8);
    }
    return key;
  }

  struct Slot {
    Key key;
    int32_t code = kNoCode;
  };

  // Adds text at free slot i; the table grows to keep at least half its slots free.
  int32_t Add(std::string_view text, const Key& key, size_t i) {
    const int32_t code = size();
    bytes_.append(text);
    starts_.push_back(bytes_.size());
    slots_[i] = {key, code};
    ++listed_;
    if (2 * listed_ > slots_.size()) Grow();
    return code;
  }

  void Grow() {
    std::vector<Slot> slots(2 * slots_.size());
    const size_t mask = slots.size() - 1;
    for (const Slot& slot : slots_) {
      if (slot.code == kNoCode) continue;
      size_t i = slot.key.Hash() & mask;
      while (slots[i].code != kNoCode) i = (i + 1) & mask;
      slots[i] = slot;
    }
    slots_.swap(slots);
  }

  std::string bytes_;               // every text, one after another
  std::vector<size_t> starts_;      // by code: where its text starts in bytes_; then the end
  std::vector<Slot> slots_;         // open addressing
  std::vector<int32_t> shortcuts_;  // by a caller's index: a code, or kNoCode
  size_t listed_ = 0;               // texts in the table (all but those AddUnlisted added)
};

}  // namespace kavu
