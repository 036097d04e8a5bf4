#include "tools/billing_generator.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>

#include "decode/format.h"
#include "files/utf8_path.h"
#include "tools/seeded_random.h"

namespace kavu::gen {

namespace {

using namespace format;

constexpr size_t kChunkSize = size_t{4} << 20;

// A record under construction: at most kMaxRecordLength bytes.
class RecordBytes {
 public:
  void Put(uint8_t byte) { bytes_[size_++] = byte; }
  void PutLE(uint32_t value, int width) {
    for (int i = 0; i < width; ++i) Put(static_cast<uint8_t>(value >> (8 * i)));
  }
  void PutRandom(SeededRandom& random, int count) {
    for (int i = 0; i < count; ++i) Put(random.Byte());
  }
  void Append(const RecordBytes& other) {
    std::memcpy(bytes_.data() + size_, other.bytes_.data(), static_cast<size_t>(other.size_));
    size_ += other.size_;
  }
  void Clear() { size_ = 0; }
  int size() const { return size_; }
  uint8_t& operator[](int position) { return bytes_[static_cast<size_t>(position)]; }
  const uint8_t* begin() const { return bytes_.data(); }
  const uint8_t* end() const { return bytes_.data() + size_; }

 private:
  std::array<uint8_t, kMaxRecordLength + 1> bytes_{};
  int size_ = 0;
};

// --- Values as an exchange writes them. ---

uint8_t DecimalDigitPair(SeededRandom& random) {
  return static_cast<uint8_t>(random.Between(0, 9) << 4 | random.Between(0, 9));
}

// A packed digit field of `count` decimal digits; an odd count pads the last low nibble with
// F. Now and then the count byte carries bits 5..7, which the decoder ignores.
void PutPackedDigits(SeededRandom& random, RecordBytes& out, int count) {
  uint8_t count_byte =
      static_cast<uint8_t>(count >= 16 ? kDigitCountHighBit | (count - 16) : count);
  if (random.Chance(100)) count_byte |= static_cast<uint8_t>(random.Between(1, 7) << 5);
  out.Put(count_byte);
  for (int digit = 0; digit < count; digit += 2) {
    uint8_t pair = DecimalDigitPair(random);
    out.Put(digit + 1 < count ? pair : static_cast<uint8_t>(pair | 0x0F));
  }
}

// A subscriber number: mostly 7 to 12 digits, now and then up to the field's 31.
int NumberLength(SeededRandom& random) {
  return random.Chance(20) ? static_cast<int>(random.Between(13, 31))
                           : static_cast<int>(random.Between(7, 12));
}

// A six-character trunk group name such as "IST07 " or "  MOB1".
void PutTrunkGroup(SeededRandom& random, RecordBytes& out) {
  static constexpr const char* kPrefixes[] = {"IST", "ANK", "TG", "MOB", "INT", "PSTN", "LOC"};
  static constexpr uint32_t kPrefixCount = std::size(kPrefixes);
  char name[16];
  const char* prefix = kPrefixes[random.Between(0, kPrefixCount - 1)];
  int length = std::snprintf(name, sizeof name, "%s%u", prefix, random.Between(0, 99));
  const int pad = kText6Length - std::min(length, kText6Length);
  const int lead = random.Chance(100) ? pad : 0;
  for (int i = 0; i < lead; ++i) out.Put(' ');
  for (int i = 0; i < kText6Length - pad; ++i) out.Put(static_cast<uint8_t>(name[i]));
  for (int i = lead; i < pad; ++i) out.Put(' ');
}

uint32_t Duration(SeededRandom& random) {
  if (random.Chance(10)) return random.Between(0, 0xFFFFFF);
  return random.Chance(200) ? random.Between(600, 7200) : random.Between(0, 600);
}

// --- Packages, each written from its number byte on. ---

void PutDateTimeDuration(SeededRandom& random, RecordBytes& out, uint8_t number) {
  out.Put(number);
  out.Put(static_cast<uint8_t>(random.Between(20, 26)));
  out.Put(static_cast<uint8_t>(random.Between(1, 12)));
  out.Put(static_cast<uint8_t>(random.Between(1, 28)));
  out.Put(static_cast<uint8_t>(random.Between(0, 23)));
  out.Put(static_cast<uint8_t>(random.Between(0, 59)));
  out.Put(static_cast<uint8_t>(random.Between(0, 59)));
  out.Put(random.Byte());
  out.PutLE(Duration(random), 3);
}

void PutCalledNumber(SeededRandom& random, RecordBytes& out, uint8_t number) {
  out.Put(number);
  PutPackedDigits(random, out, NumberLength(random));
}

// Packages that carry one little-endian number at a fixed distance from the number byte.
template <int kDistance, int kWidth, int kLength>
void PutNumber(SeededRandom& random, RecordBytes& out, uint8_t number, uint32_t value) {
  out.Put(number);
  out.PutRandom(random, kDistance - 1);
  out.PutLE(value, kWidth);
  out.PutRandom(random, kLength - kDistance - kWidth);
}

void PutServiceIndicator(SeededRandom& random, RecordBytes& out, uint8_t number) {
  PutNumber<1, 1, 4>(random, out, number, random.Between(0, 255));
}
void PutCharges(SeededRandom& random, RecordBytes& out, uint8_t number) {
  PutNumber<1, 3, 4>(random, out, number,
                     random.Chance(5) ? random.Between(0, 0xFFFFFF) : random.Between(0, 900));
}
void PutConnectionId(SeededRandom& random, RecordBytes& out, uint8_t number) {
  PutNumber<2, 4, 6>(random, out, number, static_cast<uint32_t>(random.Next()));
}
void PutCallingCategory(SeededRandom& random, RecordBytes& out, uint8_t number) {
  PutNumber<1, 1, 2>(random, out, number, random.Chance(800) ? 10 : random.Between(0, 255));
}
void PutZone(SeededRandom& random, RecordBytes& out, uint8_t number) {
  PutNumber<1, 2, 3>(random, out, number, random.Between(0, 999));
}
void PutTrafficCause(SeededRandom& random, RecordBytes& out, uint8_t number) {
  PutNumber<2, 2, 5>(random, out, number, random.Between(0, 0xFFFF));
}
void PutChb(SeededRandom& random, RecordBytes& out, uint8_t number) {
  PutNumber<2, 2, 5>(random, out, number, random.Between(0, 0xFFFF));
}

// 105 and 106: group and trunk; 107 and 108 add the line byte.
void PutTrunk(SeededRandom& random, RecordBytes& out, uint8_t number) {
  out.Put(number);
  PutTrunkGroup(random, out);
  out.PutLE(random.Chance(900) ? random.Between(0, 2047) : random.Between(0, 0xFFFF), 2);
  if (number == kIncomingTrunkWithLine || number == kOutgoingTrunkWithLine)
    out.Put(static_cast<uint8_t>(random.Between(0, 31)));
}

// 142 and 170: the length byte L counts the whole package; digit bytes from +5 to +L-1.
void PutCallingNumber(SeededRandom& random, RecordBytes& out, uint8_t number) {
  const int digit_bytes = static_cast<int>(random.Between(3, 8));
  out.Put(number);
  out.Put(static_cast<uint8_t>(5 + digit_bytes));
  out.PutRandom(random, 3);
  for (int i = 0; i < digit_bytes; ++i) out.Put(DecimalDigitPair(random));
}

// 146: a digit count at +6, then (count + 1) / 2 digit bytes.
void PutThirdPartyDigits(SeededRandom& random, RecordBytes& out, uint8_t number) {
  const int count = static_cast<int>(random.Between(1, 20));
  out.Put(number);
  out.PutRandom(random, 5);
  out.Put(static_cast<uint8_t>(count));
  for (int i = 0; i < (count + 1) / 2; ++i) out.Put(DecimalDigitPair(random));
}

void PutCalledNumberSecond(SeededRandom& random, RecordBytes& out, uint8_t number) {
  out.Put(number);
  out.PutRandom(random, 3);
  PutPackedDigits(random, out, NumberLength(random));
}

void PutFixedSkip(SeededRandom& random, RecordBytes& out, uint8_t number) {
  out.Put(number);
  out.PutRandom(random, kFixedSkip8Length - 1);
}

// A package that is not decoded: as long as its own number.
void PutSkipRulePackage(SeededRandom& random, RecordBytes& out, uint8_t number) {
  out.Put(number);
  out.PutRandom(random, number - 1);
}

using PackageWriter = void (*)(SeededRandom&, RecordBytes&, uint8_t number);

struct PackageRecipe {
  uint8_t number;
  uint32_t per_mille;  // chance that a record (past the tour) carries it
  PackageWriter write;
};

// In ascending number order, the order in which a record carries its packages.
constexpr PackageRecipe kRecipes[] = {
    {kDateTimeDuration, 970, PutDateTimeDuration},
    {kCalledNumber, 920, PutCalledNumber},
    {kServiceIndicator, 250, PutServiceIndicator},
    {kCharges, 600, PutCharges},
    {kIncomingTrunk, 450, PutTrunk},
    {kOutgoingTrunk, 500, PutTrunk},
    {kIncomingTrunkWithLine, 120, PutTrunk},
    {kOutgoingTrunkWithLine, 120, PutTrunk},
    {kConnectionId, 700, PutConnectionId},
    {kFixedSkip8, 150, PutFixedSkip},
    {kCallingCategory, 400, PutCallingCategory},
    {kZone, 300, PutZone},
    {kTrafficCause, 300, PutTrafficCause},
    {kChb, 200, PutChb},
    {kCallingNumber, 150, PutCallingNumber},
    {kThirdPartyDigits, 50, PutThirdPartyDigits},
    {kCalledNumberSecond, 100, PutCalledNumberSecond},
    {kCallingNumberAlt, 80, PutCallingNumber},
};
constexpr uint32_t kSkipRuleCount = std::size(kSkipRulePackages);
constexpr uint32_t kSkipRulePerMille = 10;  // one record in a hundred carries one
constexpr uint32_t kOwnerPerMille = 700;

PackageWriter WriterOf(uint8_t number) {
  for (const PackageRecipe& recipe : kRecipes)
    if (recipe.number == number) return recipe.write;
  return PutSkipRulePackage;
}

// The tour: record i carries kTourPackages[i].
constexpr auto MakeTourPackages() {
  std::array<uint8_t, std::size(kRecipes) + std::size(kSkipRulePackages)> tour{};
  size_t i = 0;
  for (const PackageRecipe& recipe : kRecipes) tour[i++] = recipe.number;
  for (uint8_t number : kSkipRulePackages) tour[i++] = number;
  return tour;
}
constexpr auto kTourPackages = MakeTourPackages();

// --- Framing between records. ---

enum class GapKind { kFillers, kBlock, kUnit };
struct Gap {
  GapKind kind;
  uint8_t first_byte = 0;  // of a unit
};
// Before the first records, one of each kind, so that every file shows them all.
constexpr Gap kTourGaps[] = {
    {GapKind::kFillers},    {GapKind::kBlock},      {GapKind::kUnit, kUnit32Zero},
    {GapKind::kUnit, 0x01}, {GapKind::kUnit, 0x02}, {GapKind::kUnit, 0x03},
    {GapKind::kUnit, 0x7A}, {GapKind::kUnit, 0x7B}, {GapKind::kUnit, 0x7C},
};

bool IsRecordStart(uint8_t byte) {
  return !(byte == kFiller || byte == kBlockStart || byte <= kUnit32Last ||
           (byte >= kUnit64First && byte <= kUnit64Last));
}

// One record with the framing before it, and what it holds.
struct Piece {
  std::vector<uint8_t> bytes;
  bool has_time = false;
  bool has_owner = false;
  int filler_bytes = 0;
  int blocks = 0;
  std::vector<uint8_t> unit_first_bytes;
  std::vector<uint8_t> packages;

  void Clear() {
    bytes.clear();
    has_time = has_owner = false;
    filler_bytes = blocks = 0;
    unit_first_bytes.clear();
    packages.clear();
  }
};

class BillingStream {
 public:
  BillingStream(uint64_t seed, std::optional<TimeGap> time_gap, bool short_records)
      : random_(seed), short_records_(short_records) {
    if (time_gap) timeline_.emplace(seed, *time_gap);
  }

  // The framing before the next record, then the record.
  void NextPiece(Piece& piece) {
    piece.Clear();
    if (short_records_) {
      PutShortRecord(piece);
    } else {
      PutGaps(piece);
      PutRecord(piece);
    }
    ++index_;
  }

 private:
  void PutGaps(Piece& piece) {
    if (index_ < static_cast<int64_t>(std::size(kTourGaps)))
      return PutGap(kTourGaps[index_], piece);
    if (random_.Chance(120)) PutGap({GapKind::kFillers}, piece);
    if (random_.Chance(15)) PutGap({GapKind::kBlock}, piece);
    if (random_.Chance(20))
      PutGap({GapKind::kUnit, static_cast<uint8_t>(random_.Between(kUnit32Zero, kUnit32Last))},
             piece);
    if (random_.Chance(10))
      PutGap({GapKind::kUnit, static_cast<uint8_t>(random_.Between(kUnit64First, kUnit64Last))},
             piece);
  }

  void PutGap(const Gap& gap, Piece& piece) {
    std::vector<uint8_t>& out = piece.bytes;
    switch (gap.kind) {
      case GapKind::kFillers: {
        const int count =
            static_cast<int>(random_.Chance(50) ? random_.Between(64, 512) : random_.Between(1, 8));
        out.insert(out.end(), static_cast<size_t>(count), kFiller);
        piece.filler_bytes += count;
        return;
      }
      case GapKind::kBlock: {
        const uint32_t length = random_.Between(3, 600);  // counts its three header bytes
        out.push_back(kBlockStart);
        out.push_back(static_cast<uint8_t>(length));
        out.push_back(static_cast<uint8_t>(length >> 8));
        for (uint32_t i = 3; i < length; ++i) out.push_back(random_.Byte());
        ++piece.blocks;
        return;
      }
      case GapKind::kUnit: {
        const int size = gap.first_byte >= kUnit64First ? kUnit64Size : kUnit32Size;
        out.push_back(gap.first_byte);
        for (int i = 1; i < size; ++i) out.push_back(random_.Byte());
        piece.unit_first_bytes.push_back(gap.first_byte);
        return;
      }
    }
  }

  void PutRecord(Piece& piece) {
    const bool in_tour = index_ < static_cast<int64_t>(kTourPackages.size());
    const bool owner = in_tour ? index_ % 2 == 0 : random_.Chance(kOwnerPerMille);
    const bool timed = in_tour ? index_ % 10 != 5 : random_.Chance(970);
    record_.Clear();
    PutHeader(owner);
    const int packages_at = record_.size();
    ChoosePackages(in_tour, timed);
    FitPackages(in_tour);
    for (int number = 0; number < 256; ++number) {
      if (!chosen_[number]) continue;
      record_.Append(package_[number]);
      piece.packages.push_back(static_cast<uint8_t>(number));
    }
    // Now and then one byte after the last package, inside the record: it is never taken as a
    // package number, since decoding stops at RecordLength.
    if (record_.size() < kMaxRecordLength && random_.Chance(200)) record_.Put(random_.Byte());
    FinishRecord(piece, packages_at, owner);
  }

  // A record of no owner, a date, time and duration and a called number, and nothing before
  // it.
  void PutShortRecord(Piece& piece) {
    record_.Clear();
    PutHeader(false);
    const int packages_at = record_.size();
    chosen_.fill(false);
    Choose(kDateTimeDuration, true, PutDateTimeDuration);
    Choose(kCalledNumber, true, PutCalledNumber);
    for (uint8_t number : {kDateTimeDuration, kCalledNumber}) {
      record_.Append(package_[number]);
      piece.packages.push_back(number);
    }
    FinishRecord(piece, packages_at, false);
  }

  // Sets the length of the record made in record_, whose packages begin at packages_at, puts
  // the timeline's next call into its package 100 and appends it to piece.
  void FinishRecord(Piece& piece, int packages_at, bool owner) {
    record_[1] = static_cast<uint8_t>(record_.size());
    // Package 100, the lowest number, stands first; its date and time follow its number.
    if (timeline_ && chosen_[kDateTimeDuration]) {
      const std::array<uint8_t, 6> start = timeline_->NextCall(index_);
      for (int i = 0; i < 6; ++i) record_[packages_at + 1 + i] = start[static_cast<size_t>(i)];
    }
    piece.bytes.insert(piece.bytes.end(), record_.begin(), record_.end());
    piece.has_owner = owner;
    piece.has_time = chosen_[kDateTimeDuration];
  }

  // [first byte][length][?][flags][? ? ?] then the owner's number at 8, or one unread byte.
  void PutHeader(bool owner) {
    uint8_t first = 0x84;
    if (random_.Chance(200)) {
      do first = random_.Byte();
      while (!IsRecordStart(first));
    }
    record_.Put(first);
    record_.Put(0);  // the length, set when the record is complete
    record_.Put(random_.Byte());
    record_.Put(
        static_cast<uint8_t>(owner ? random_.Between(0, 0x7F) : random_.Between(0x80, 0xFF)));
    record_.PutRandom(random_, 3);
    if (owner)
      PutPackedDigits(random_, record_, static_cast<int>(random_.Between(4, 12)));
    else
      record_.Put(random_.Byte());
  }

  void ChoosePackages(bool in_tour, bool timed) {
    chosen_.fill(false);
    for (const PackageRecipe& recipe : kRecipes)
      Choose(recipe.number, random_.Chance(recipe.per_mille), recipe.write);
    if (random_.Chance(kSkipRulePerMille)) {
      uint8_t number = kSkipRulePackages[random_.Between(0, kSkipRuleCount - 1)];
      Choose(number, true, PutSkipRulePackage);
    }
    if (in_tour) {
      const uint8_t number = kTourPackages[static_cast<size_t>(index_)];
      Choose(number, true, WriterOf(number));
    }
    if (!timed) chosen_[kDateTimeDuration] = false;
  }

  void Choose(uint8_t number, bool chosen, PackageWriter write) {
    if (!chosen) return;
    chosen_[number] = true;
    package_[number].Clear();
    write(random_, package_[number], number);
  }

  // Drops packages until the record fits in kMaxRecordLength bytes: first the ones that
  // carry no value, then the rest from the highest number down; the tour's own package and
  // the time stay.
  void FitPackages(bool in_tour) {
    int size = record_.size();
    for (int number = 0; number < 256; ++number)
      if (chosen_[number]) size += package_[number].size();
    const int kept = in_tour ? kTourPackages[static_cast<size_t>(index_)] : -1;
    for (int pass = 0; pass < 2 && size > kMaxRecordLength; ++pass) {
      for (int number = 255; number >= 0 && size > kMaxRecordLength; --number) {
        if (!chosen_[number] || number == kept || number == kDateTimeDuration) continue;
        const bool carries_value =
            WriterOf(static_cast<uint8_t>(number)) != PutSkipRulePackage && number != kFixedSkip8;
        if (pass == 0 && carries_value) continue;
        chosen_[number] = false;
        size -= package_[number].size();
      }
    }
  }

  SeededRandom random_;
  bool short_records_;
  std::optional<CallTimeline> timeline_;
  int64_t index_ = 0;  // records made so far
  RecordBytes record_;
  std::array<bool, 256> chosen_{};
  std::array<RecordBytes, 256> package_{};
};

void Count(const Piece& piece, GenerationStats& stats) {
  stats.bytes += static_cast<int64_t>(piece.bytes.size());
  ++stats.records;
  stats.records_with_time += piece.has_time;
  stats.records_with_owner += piece.has_owner;
  stats.filler_bytes += piece.filler_bytes;
  stats.blocks += piece.blocks;
  for (uint8_t first : piece.unit_first_bytes) ++stats.units_by_first_byte[first];
  for (uint8_t number : piece.packages) ++stats.packages[number];
}

// Collects the stream and hands it to the sink in chunks of about kChunkSize.
class ChunkedOutput {
 public:
  explicit ChunkedOutput(const ChunkSink& sink) : sink_(sink) { chunk_.reserve(kChunkSize); }

  bool Append(std::span<const uint8_t> bytes) {
    chunk_.insert(chunk_.end(), bytes.begin(), bytes.end());
    return chunk_.size() < kChunkSize || Flush();
  }
  bool Flush() {
    if (chunk_.empty()) return true;
    bool ok = sink_(chunk_);
    chunk_.clear();
    return ok;
  }

 private:
  const ChunkSink& sink_;
  std::vector<uint8_t> chunk_;
};

}  // namespace

int TourLength() { return static_cast<int>(kTourPackages.size()); }

bool GenerateBilling(const GenerationRequest& request, const ChunkSink& sink,
                     GenerationStats& stats, std::optional<TimeGap> time_gap) {
  stats = {};
  BillingStream stream(request.seed, time_gap, request.short_records);
  ChunkedOutput output(sink);
  Piece piece;
  const bool by_bytes = request.limit == GenerationRequest::Limit::kBytes;
  for (;;) {
    if (!by_bytes && stats.records >= request.amount) break;
    stream.NextPiece(piece);
    if (by_bytes && stats.bytes + static_cast<int64_t>(piece.bytes.size()) > request.amount) {
      // The next record does not fit: the file ends in filler bytes.
      piece.Clear();
      piece.bytes.assign(static_cast<size_t>(request.amount - stats.bytes), kFiller);
      stats.bytes += static_cast<int64_t>(piece.bytes.size());
      stats.filler_bytes += static_cast<int64_t>(piece.bytes.size());
      if (!output.Append(piece.bytes)) return false;
      break;
    }
    Count(piece, stats);
    if (!output.Append(piece.bytes)) return false;
  }
  return output.Flush();
}

std::vector<uint8_t> GenerateBillingBytes(const GenerationRequest& request, GenerationStats* stats,
                                          std::optional<TimeGap> time_gap) {
  std::vector<uint8_t> bytes;
  GenerationStats own;
  GenerateBilling(
      request,
      [&](std::span<const uint8_t> chunk) {
        bytes.insert(bytes.end(), chunk.begin(), chunk.end());
        return true;
      },
      stats ? *stats : own, time_gap);
  return bytes;
}

bool WriteBillingFile(const std::string& path, const GenerationRequest& request,
                      GenerationStats& stats, std::string& error, std::optional<TimeGap> time_gap) {
  const bool to_stdout = path == "-";
  std::FILE* file = to_stdout ? stdout : OpenUtf8File(path, "wb");
  if (file == nullptr) {
    error = "cannot create " + path + ": " + std::strerror(errno);
    return false;
  }
  std::setvbuf(file, nullptr, _IONBF, 0);  // the chunks are large already
  bool written = GenerateBilling(
      request,
      [&](std::span<const uint8_t> chunk) {
        return std::fwrite(chunk.data(), 1, chunk.size(), file) == chunk.size();
      },
      stats, time_gap);
  const bool closed = to_stdout ? std::fflush(file) == 0 : std::fclose(file) == 0;
  if (!written || !closed) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace kavu::gen
