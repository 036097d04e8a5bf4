// TextDictionary: the distinct texts of a column, each kept once and numbered in the order
// they first came (0, 1, ...), so that a column of texts is a column of small codes. Looking a
// text up costs a hash and, for the text just looked up before, a compare alone: the texts of
// a billing file repeat from call to call (dates, trunk groups).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kavu {

class TextDictionary {
 public:
  TextDictionary() : starts_{0}, slots_(kFirstSlots, kNoCode) {}

  // The code of text, which is added when it is new.
  int32_t CodeOf(std::string_view text) {
    if (last_code_ != kNoCode && Text(last_code_) == text) return last_code_;
    const uint64_t hash = Hash(text);
    size_t i = hash & (slots_.size() - 1);
    for (int32_t code; (code = slots_[i]) != kNoCode; i = (i + 1) & (slots_.size() - 1)) {
      if (hashes_[static_cast<size_t>(code)] == hash && Text(code) == text)
        return last_code_ = code;
    }
    return last_code_ = Add(text, hash, i);
  }

  int32_t size() const { return static_cast<int32_t>(hashes_.size()); }
  // REQUIRES: 0 <= code < size().
  std::string_view Text(int32_t code) const {
    const size_t begin = starts_[static_cast<size_t>(code)];
    return {bytes_.data() + begin, starts_[static_cast<size_t>(code) + 1] - begin};
  }

 private:
  static constexpr int32_t kNoCode = -1;
  static constexpr size_t kFirstSlots = 64;  // a power of two

  // FNV-1a over the bytes.
  static uint64_t Hash(std::string_view text) {
    uint64_t hash = 14695981039346656037ull;
    for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return hash;
  }

  // Adds text at free slot i; the table grows to keep at least half its slots free.
  int32_t Add(std::string_view text, uint64_t hash, size_t i) {
    const auto code = size();
    bytes_.append(text);
    starts_.push_back(bytes_.size());
    hashes_.push_back(hash);
    slots_[i] = code;
    if (2 * hashes_.size() > slots_.size()) Grow();
    return code;
  }

  void Grow() {
    std::vector<int32_t> slots(2 * slots_.size(), kNoCode);
    const size_t mask = slots.size() - 1;
    for (int32_t code = 0; code < size(); ++code) {
      size_t i = hashes_[static_cast<size_t>(code)] & mask;
      while (slots[i] != kNoCode) i = (i + 1) & mask;
      slots[i] = code;
    }
    slots_.swap(slots);
  }

  std::string bytes_;             // every text, one after another
  std::vector<size_t> starts_;    // by code: where its text starts in bytes_; then the end
  std::vector<uint64_t> hashes_;  // by code: its hash
  std::vector<int32_t> slots_;    // open addressing: a code, or kNoCode
  int32_t last_code_ = kNoCode;
};

}  // namespace kavu
