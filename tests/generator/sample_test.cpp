// The committed sample: it is what the documented kavu-gen command makes, and kavu-cli
// extracts exactly the committed expected output from it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/fixtures/billing_bytes.h"
#include "tools/billing_generator.h"

namespace kavu::gen {
namespace {

const std::string kSample = KAVU_SAMPLES_DIR "/IA.ICAMA";
const std::string kExpectedLines = KAVU_SAMPLES_DIR "/IA.ICAMA.txt";

// samples/README.md: kavu-gen --records 40 --seed 1 -o samples/IA.ICAMA
TEST(Sample, IsWhatTheDocumentedCommandMakes) {
  std::vector<uint8_t> made = GenerateBillingBytes({GenerationRequest::Limit::kRecords, 40, 1});
  EXPECT_EQ(fixture::ReadFileText(kSample), std::string(made.begin(), made.end()));
}

TEST(Sample, ExtractsToTheCommittedLines) {
  fixture::TempDir dir;
  const std::string out = dir.path("out.txt");
  const std::string err = dir.path("err.txt");
  const std::string command = std::string("'") + KAVU_CLI_PATH + "' extract -o '" + out + "' '" +
                              kSample + "' 2>'" + err + "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::string expected = fixture::ReadFileText(kExpectedLines);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(fixture::ReadFileText(out), expected);
  EXPECT_EQ(fixture::ReadFileText(err),
            "Extraction Completed: 35 Records Have Been Written from 1 File\n");
}

}  // namespace
}  // namespace kavu::gen
