// The kavu-gen command line: byte counts with suffixes, and the limit options.
#include "tools/gen_options.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace kavu::gen {
namespace {

TEST(ByteCount, WholeNumbersWithBinarySuffixes) {
  // Suffixes count in powers of 1024 and in either case: 64K and 64k are both 64 << 10 = 65536.
  // The gigabyte rows shift an int64_t because 2 << 30 = 2147483648 does not fit a 32-bit int.
  const struct {
    const char* text;
    int64_t bytes;
  } cases[] = {
      {"0", 0},
      {"300", 300},
      {"64K", 64 << 10},
      {"64k", 64 << 10},
      {"512M", 512 << 20},
      {"2G", int64_t{2} << 30},
      {"1g", int64_t{1} << 30},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseByteCount(c.text), c.bytes) << c.text;
}

// The long number is all digits with a good suffix, but times 2^30 it is about 1.07e23, beyond
// int64_t. The leading space is refused too, so the whole text has to match.
TEST(ByteCount, MalformedOrTooLargeIsRefused) {
  for (const char* text : {"", "K", "-1", "12X", "1.5M", "M12", "99999999999999G", " 5"})
    EXPECT_EQ(ParseByteCount(text), std::nullopt) << '"' << text << '"';
}

// Lays the arguments out as main gets them, with the program name at index 0. The casts only fit
// the char* type: the strings are literals and must not be written to.
std::optional<GenOptions> Parse(std::initializer_list<const char*> args, std::string& error) {
  std::vector<char*> argv{const_cast<char*>("kavu-gen")};
  for (const char* arg : args) argv.push_back(const_cast<char*>(arg));
  return ParseGenOptions(static_cast<int>(argv.size()), argv.data(), error);
}

TEST(GenOptions, ReadsLimitSeedAndOutput) {
  std::string error;
  std::optional<GenOptions> options = Parse({"--bytes", "64M", "--seed", "7", "-o", "f"}, error);
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(options->request.limit, GenerationRequest::Limit::kBytes);
  EXPECT_EQ(options->request.amount, 64 << 20);
  EXPECT_EQ(options->request.seed, 7u);
  EXPECT_EQ(options->output, "f");

  // What is left out takes its default: seed 1, and "-" as the output.
  options = Parse({"--records", "40"}, error);
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(options->request.limit, GenerationRequest::Limit::kRecords);
  EXPECT_EQ(options->request.amount, 40);
  EXPECT_EQ(options->request.seed, 1u);
  EXPECT_EQ(options->output, "-");
}

TEST(GenOptions, UsageErrors) {
  const struct {
    std::initializer_list<const char*> args;
    const char* error;
  } cases[] = {
      {{}, "give --bytes or --records"},
      {{"--seed", "3"}, "give --bytes or --records"},
      {{"--bytes", "1K", "--records", "3"}, "give one of --bytes and --records"},
      {{"--records", "1K"}, "bad --records '1K'"},
      {{"--records"}, "option --records needs a value"},
      {{"--records", "4", "--seed", "x"}, "bad --seed 'x'"},
      {{"--records", "4", "--size", "3"}, "unknown option '--size'"},
      {{"--records", "4", "out"}, "unexpected argument 'out'"},
  };
  // The whole message is compared, so a reworded one must be changed here too. "1K" is refused for
  // --records although --bytes takes it: a record count has no suffixes.
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(Parse(c.args, error));
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace kavu::gen
