// What the analyser tests share: a freshly started program (Program on scripted services) with
// a temporary folder, a builder of call records that fill the four slots the report shows, and
// readable expectations of the ten report cells.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "analyse/file_analyser.h"
#include "program/program.h"
#include "tests/fixtures/billing_bytes.h"
#include "tests/fixtures/scripted_services.h"

namespace kavu::analyser_test {

using namespace fixture;

using Cells = std::array<std::string, kReportCellCount>;

inline constexpr std::string_view kWaitText = "           Wait ! ";

// One call as the report shows it: date (year, month, day), time, calling and called number.
struct Call {
  uint8_t year, month, day;
  uint8_t hour, minute, second;
  std::string calling;  // the owner's number in the header; empty: a record without owner
  std::string called;   // package 101; empty: no package 101
};

// A record of the call: header (with or without owner), package 100, package 101.
inline RecordBuilder CallRecord(const Call& call) {
  RecordBuilder record;
  if (!call.calling.empty()) record.Owner(call.calling);
  record.Add(
      DateTimeDuration(call.year, call.month, call.day, call.hour, call.minute, call.second, 60));
  if (!call.called.empty()) record.Add(CalledNumber(call.called));
  return record;
}

// The report row of a call in the order of the cells: DD-MM-20YY, time, calling, called.
using Row = std::array<std::string, 4>;
inline const Row kEmptyRow = {"--", "", "", ""};

// The cells of a complete report: each text after the three leading blanks.
inline Cells Report(const Row& first, const Row& last, std::string_view records,
                    std::string_view megabytes) {
  Cells cells;
  for (int s = 0; s < 4; ++s) {
    cells[s] = "   " + first[s];
    cells[4 + s] = "   " + last[s];
  }
  cells[kTotalRecords] = "   " + std::string(records);
  cells[kFileSize] = "   " + std::string(megabytes) + " MB";
  return cells;
}

inline Cells EmptyCells() { return Cells{}; }

class AnalyserTest : public ::testing::Test {
 protected:
  // Writes bytes to a file of the temporary folder and analyses it.
  void Analyse(const Bytes& bytes, std::string_view name = "IA.ICAMA") {
    program_.AnalyseClicked(dir_.Write(name, bytes));
  }

  // Extracts one file for each of `inputs`, in order, with the window's nine print options,
  // and returns the lines written.
  std::string ExtractFiles(const std::vector<Bytes>& inputs) {
    std::vector<std::string> paths;
    for (const Bytes& bytes : inputs)
      paths.push_back(dir_.Write("extract" + std::to_string(paths.size()) + ".ICAMA", bytes));
    const std::string output = dir_.path("out.txt");
    EXPECT_EQ(program_.ExtractClicked(output, DefaultPrintOptionStates(), paths),
              ExtractStart::kRan);
    return ReadFileText(output);
  }

  Cells CellTexts() const {
    Cells cells;
    for (int i = 0; i < kReportCellCount; ++i) cells[i] = ui_.report(i);
    return cells;
  }

  std::vector<std::string> MessageTexts() const {
    std::vector<std::string> texts;
    for (const ScriptedServices::Message& m : ui_.messages()) texts.push_back(m.text);
    return texts;
  }

  std::vector<double> AnalysisProgress() const {
    return ui_.progress_values(ProgressBar::kAnalysis);
  }

  TempDir dir_;
  ScriptedServices ui_;
  Program program_{ui_};
};

}  // namespace kavu::analyser_test
