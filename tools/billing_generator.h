// The synthetic billing file generator: a seeded, reproducible stream of call records with the
// framing that real files carry between them (filler bytes, 0x81 blocks, 32- and 64-byte
// units), records with and without an owner number, records without a time, and every package
// that the decoder knows: the value-carrying ones, 116 and (rarely) the skip-rule ones.
//
// Every record it writes decodes without a rejection: only known package numbers, every
// package inside its record, no record longer than 255 bytes, no block or record of length 0.
// The first records of every stream form a tour that uses each package number, each kind of
// framing and both header forms at least once, so that even a small file covers them all.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tools/call_timeline.h"

namespace kavu::gen {

// How much to generate: a number of call records, or an exact file size in bytes (the end
// is padded with filler bytes where the next record would not fit).
struct GenerationRequest {
  enum class Limit { kRecords, kBytes };
  Limit limit = Limit::kRecords;
  int64_t amount = 0;
  uint64_t seed = 1;
  // Every record short and alike, nothing between them: no owner, a date, time and duration
  // and a called number (no tour): the most records a file of its size can hold.
  bool short_records = false;
};

// What a generated stream holds.
struct GenerationStats {
  int64_t bytes = 0;
  int64_t records = 0;
  int64_t records_with_time = 0;  // carrying package 100: the records that print a line
  int64_t records_with_owner = 0;
  int64_t filler_bytes = 0;
  int64_t blocks = 0;
  std::array<int64_t, 256> units_by_first_byte{};  // 32- and 64-byte units
  std::array<int64_t, 256> packages{};             // packages written, by number
};

// The records of the tour: each uses one package number of its own.
int TourLength();

// Receives the stream in large chunks, in order; returns false to stop (a failed write).
using ChunkSink = std::function<bool(std::span<const uint8_t> chunk)>;

// With a time gap, the calls come in time order with that gap (CallTimeline); without one,
// their dates and times are random. Either way the other bytes of the stream are the same.

// Generates the requested stream into sink. Returns false when the sink stopped it.
bool GenerateBilling(const GenerationRequest& request, const ChunkSink& sink,
                     GenerationStats& stats, std::optional<TimeGap> time_gap = {});

// The requested stream as bytes in memory, for tests and benchmarks.
std::vector<uint8_t> GenerateBillingBytes(const GenerationRequest& request,
                                          GenerationStats* stats = nullptr,
                                          std::optional<TimeGap> time_gap = {});

// Writes the requested stream to path ("-" is standard output). Returns false, with error
// set to what went wrong, when the file cannot be created or written.
bool WriteBillingFile(const std::string& path, const GenerationRequest& request,
                      GenerationStats& stats, std::string& error,
                      std::optional<TimeGap> time_gap = {});

}  // namespace kavu::gen
