// Billing files for the robustness tests and the fuzz seed corpus: a valid file that holds
// every kind of package and every kind of framing, and small hostile files, all built with
// the byte-level fixtures.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tests/fixtures/billing_bytes.h"

namespace kavu::sample {

// Four records between fillers, blocks and both sizes of unit: every value-carrying package,
// the fixed skip, three skip-rule packages, records with and without an owner number, and a
// record without a time (no line). An extraction with every box checked writes kEveryKindLines
// lines.
fixture::Bytes EveryPackageKind();
inline constexpr int kEveryKindLines = 3;

// n records of one call each, the i-th (from 1) lasting i seconds; one line per record.
fixture::Bytes NumberedCalls(int n);

// The message texts of a rejected file.
inline constexpr std::string_view kInvalidData = "Invalid DataFile. Cann't Proceed";
inline constexpr std::string_view kInvalidDataFile = "Invalid Data File";

// A small file whose framing or packages are hostile, and what a freshly started program
// makes of it when it is the only file of an extraction and when it is analysed.
struct HostileFile {
  std::string name;
  fixture::Bytes bytes;
  int lines;                    // lines the extraction writes
  std::string extract_message;  // shown before the summary; empty: none
  std::string analyse_message;  // empty: the analysis completes its report
};

// Framing that cannot end, probes past the end, digit counts and lengths that overrun their
// record, rejected package numbers.
std::vector<HostileFile> HostileFiles();

}  // namespace kavu::sample
