// The extraction's memory does not grow with its input: the run alone and the run with
// workers make as many heap allocations for a file ten times longer, so none is made per
// record or per batch of records. Its own test program, since it counts every operator new.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "program/program.h"
#include "tests/fixtures/billing_bytes.h"
#include "tests/fixtures/silent_services.h"
#include "tools/billing_generator.h"

namespace {

std::atomic<int64_t> allocations{0};

}  // namespace

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace kavu {
namespace {

struct Case {
  int workers;
  int64_t batch_bytes;
};

class ExtractionAllocationTest : public ::testing::TestWithParam<Case> {
 protected:
  // Heap allocations of one extraction of a generated file of about `bytes`, every field.
  int64_t AllocationsToExtract(int64_t bytes) {
    const std::string input = dir_.Write(
        "in-" + std::to_string(bytes),
        gen::GenerateBillingBytes({gen::GenerationRequest::Limit::kBytes, bytes, 5}));
    const std::string output = dir_.path("out");
    PrintOptionStates all{};
    all.fill(CheckState::kChecked);
    const std::vector<std::string> inputs{input};
    fixture::SilentServices ui;  // records nothing: only the extraction's allocations count
    Program program(ui);
    program.set_workers(GetParam().workers);
    program.set_batch_bytes(GetParam().batch_bytes);
    const int64_t before = allocations.load();
    EXPECT_EQ(program.ExtractClicked(output, all, inputs), ExtractStart::kRan);
    return allocations.load() - before;
  }

  fixture::TempDir dir_;
};

TEST_P(ExtractionAllocationTest, ATenTimesLongerFileTakesNoMoreAllocations) {
  AllocationsToExtract(1'000);  // what the process sets up once, at its first run
  const int64_t short_file = AllocationsToExtract(1'500'000);
  const int64_t long_file = AllocationsToExtract(15'000'000);
  // A worker's scanner opens the file (keeping its name) and allocates its read-ahead at its
  // first batch, and in the short file a worker may get none; the long file has hundreds of
  // batches and a hundred thousand records more.
  EXPECT_LE(long_file, short_file + 2 * (GetParam().workers - 1));
}

INSTANTIATE_TEST_SUITE_P(Workers, ExtractionAllocationTest,
                         ::testing::Values(Case{1, ParallelDecoder::kBatchBytes}, Case{4, 4096}, Case{16, 65536},
                                           Case{5, ParallelDecoder::kBatchBytes}),
                         [](const ::testing::TestParamInfo<Case>& param_info) {
                           const Case& c = param_info.param;
                           return std::to_string(c.workers) + "WorkersBatchesOf" +
                                  std::to_string(c.batch_bytes);
                         });

}  // namespace
}  // namespace kavu
