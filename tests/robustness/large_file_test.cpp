// Files beyond 4 GiB: positions, sizes and counts are 64-bit, so records that lie beyond 2^31
// and 2^32 are found, decoded and counted like any other. The file is sparse: its hole reads
// as zeros, which the scanner steps over as 32-byte units.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include "analyse/report_cells.h"
#include "program/program.h"
#include "tests/fixtures/billing_bytes.h"
#include "tests/fixtures/scripted_services.h"
#include "tests/robustness/run_outcome.h"

namespace kavu {
namespace {

using namespace fixture;

constexpr int64_t k2To31 = int64_t{1} << 31;
constexpr int64_t k2To32 = int64_t{1} << 32;

Bytes CallLasting(uint32_t duration, std::string_view called) {
  return RecordBuilder()
      .Owner("123")
      .Add(DateTimeDuration(8, 9, 30, 14, 5, 7, duration))
      .Add(CalledNumber(called));
}

struct Placed {
  int64_t position;  // 1-based
  Bytes bytes;
};

// A sparse file of size bytes in memory, holding records at their positions and zeros
// everywhere else, reached through a path like any file. Its hole reads as zeros without
// taking memory or filling the page cache with 4 GiB of them.
class SparseFile {
 public:
  SparseFile() : fd_(::memfd_create("IA.ICAMA", MFD_CLOEXEC)) {}
  ~SparseFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  SparseFile(const SparseFile&) = delete;
  SparseFile& operator=(const SparseFile&) = delete;

  // False when the file cannot be made.
  bool Make(int64_t size, const std::vector<Placed>& records) {
    if (fd_ < 0 || ::ftruncate(fd_, static_cast<off_t>(size)) != 0) return false;
    for (const Placed& r : records) {
      const auto written =
          ::pwrite(fd_, r.bytes.data(), r.bytes.size(), static_cast<off_t>(r.position - 1));
      if (written != static_cast<ssize_t>(r.bytes.size())) return false;
    }
    return true;
  }
  std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }

 private:
  int fd_;
};

class LargeFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // Zeros from position 1 step in 32-byte units: a record starts at 1 + 32k, and after a
    // record of length n the units go on from its end.
    first_ = {k2To31 - 32 * 4 + 1, CallLasting(111, "2147")};
    const int64_t after_first = first_.position + static_cast<int64_t>(first_.bytes.size());
    last_ = {after_first + ((k2To32 + 64 - after_first) / 32) * 32, CallLasting(222, "4294")};
    size_ = last_.position + static_cast<int64_t>(last_.bytes.size()) + 5;
    if (!file_.Make(size_, {first_, last_}))
      GTEST_SKIP() << "no sparse file of " << size_ << " bytes can be made";
    path_ = file_.path();
  }

  TempDir dir_;
  SparseFile file_;
  Placed first_, last_;
  int64_t size_ = 0;
  std::string path_;
};

TEST_F(LargeFileTest, RecordsBeyond2To31And2To32AreExtracted) {
  ASSERT_GT(last_.position, k2To32);
  ScriptedServices ui;
  Program program(ui);
  program.ExtractClicked(dir_.path("out.txt"), DefaultPrintOptionStates(), {path_});
  EXPECT_EQ(ReadFileText(dir_.path("out.txt")),
            "2008-09-30,14:05:07,123,2147,111,,,,\r\n"
            "2008-09-30,14:05:07,123,4294,222,,,,\r\n");
  EXPECT_EQ(outcome::MessageTexts(ui), std::vector<std::string>{outcome::Summary(2, 1)});
  for (double value : ui.progress_values(ProgressBar::kExtraction)) EXPECT_LE(value, 100);
}

TEST_F(LargeFileTest, AnalysisCountsBothRecordsAndTheFullSize) {
  ScriptedServices ui;
  Program program(ui);
  program.AnalyseClicked(path_);
  EXPECT_TRUE(ui.messages().empty());
  EXPECT_EQ(ui.report(kFirstCalled), "   2147");
  EXPECT_EQ(ui.report(kLastCalled), "   4294");
  EXPECT_EQ(ui.report(kTotalRecords), "   2");
  EXPECT_EQ(ui.report(kFileSize), "   4096 MB");
  for (double value : ui.progress_values(ProgressBar::kAnalysis)) EXPECT_LE(value, 300);
}

}  // namespace
}  // namespace kavu
