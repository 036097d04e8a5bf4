// An input that another program changes during a run: shortened, emptied, deleted or
// replaced by another file. The run ends normally whatever the moment: the extraction writes
// whole lines that begin the full run's output, as for a file cut off where the change left
// it (all of it when the file's bytes stay reachable: a deleted or replaced file keeps its
// bytes for whoever holds it open) and its summary; the analysis gives its report, "Invalid
// Data File" or the rejection of a record cut off. No signal ends the process.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "analyse/report_cells.h"
#include "tests/extract/extraction_fixture.h"

namespace kavu {
namespace {

using namespace fixture;
namespace fs = std::filesystem;

enum class Change { kShorten, kEmpty, kDelete, kReplace };

struct ChangeCase {
  const char* name;
  Change change;
};
const ChangeCase kChanges[] = {{"shortened", Change::kShorten},
                               {"emptied", Change::kEmpty},
                               {"deleted", Change::kDelete},
                               {"replaced", Change::kReplace}};

void MakeChange(Change change, const std::string& path) {
  switch (change) {
    case Change::kShorten:
      fs::resize_file(path, 4096);
      break;
    case Change::kEmpty:
      fs::resize_file(path, 0);
      break;
    case Change::kDelete:
      fs::remove(path);
      break;
    case Change::kReplace: {
      const std::string other = path + ".new";
      const Bytes bytes = FileOf({TimedCall(59)});
      std::ofstream(other, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
      fs::rename(other, path);
      break;
    }
  }
}

// The extraction changes its input at every record (a small read-ahead, so that most of the
// file is still to be read at the change).
TEST(ChangingInput, TheExtractionEndsNormallyAtEveryMoment) {
  constexpr int kCalls = 40;
  const Bytes bytes = FileOfCalls(kCalls);
  std::string full;
  {
    FreshProgram reference;
    reference.Extract({reference.Input("IA.ICAMA", bytes)});
    full = reference.Output();
  }
  for (const ChangeCase& c : kChanges) {
    for (int moment = 1; moment <= kCalls; ++moment) {
      SCOPED_TRACE(std::string(c.name) + " at record " + std::to_string(moment));
      FreshProgram program;
      program.core.set_read_chunk_size(64);
      const std::string input = program.Input("IA.ICAMA", bytes);
      program.ui.set_pump_hook([&](int pump) {
        if (pump == moment) MakeChange(c.change, input);
      });
      program.Extract({input});
      const std::string written = program.Output();
      EXPECT_TRUE(written.empty() || written.ends_with("\r\n"));
      // All lines but the last begin the full output; the last may hold a record cut off by
      // the change, read as one cut off by the file's end.
      const size_t before_last = written.empty() ? 0 : written.rfind("\r\n", written.size() - 3);
      const size_t lines_before_last = before_last == std::string::npos ? 0 : before_last + 2;
      EXPECT_TRUE(full.starts_with(written.substr(0, lines_before_last)));
      const bool bytes_stay = c.change == Change::kDelete || c.change == Change::kReplace;
      if (bytes_stay) {
        EXPECT_EQ(written, full);
      }
      EXPECT_TRUE(program.LastMessage().ends_with(" Records Have Been Written from 1 File"));
    }
  }
}

// Another thread changes the analysed file after a random delay, many times over, so that
// the change falls at every stage of the scan.
TEST(ChangingInput, TheAnalysisEndsNormallyWhateverTheMoment) {
  FreshProgram program;
  const Bytes bytes = FileOfCalls(60000);  // about 2 MiB: two chunks and more
  std::minstd_rand random(7);
  for (const ChangeCase& c : kChanges) {
    for (int attempt = 0; attempt < 25; ++attempt) {
      SCOPED_TRACE(std::string(c.name) + ", attempt " + std::to_string(attempt));
      const std::string input = program.Input("IA.ICAMA", bytes);
      const auto delay = std::chrono::microseconds(random() % 3000);
      std::thread other_program([&] {
        std::this_thread::sleep_for(delay);
        MakeChange(c.change, input);
      });
      program.ui.ClearLog();
      program.core.AnalyseClicked(input);
      other_program.join();
      // As for a file cut off there: the report, the error path, or a last record cut off
      // and rejected.
      for (const ScriptedServices::Message& message : program.ui.messages())
        EXPECT_TRUE(message.text == "Invalid Data File" ||
                    message.text == "Invalid DataFile. Cann't Proceed")
            << message.text;
    }
  }
}

}  // namespace
}  // namespace kavu
