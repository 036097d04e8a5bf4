// The serial number's text as the run keeps it: counted up one at a time, across every carry
// into a new digit, and set anew when the count jumps, it always reads as the number.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

#include "outputs/line_number_text.h"

namespace kavu {
namespace {

std::string Expected(uint64_t value) {
  char text[24];
  return {text, std::to_chars(text, text + sizeof text, value).ptr};
}

std::string Written(const LineNumberText& number) {
  char out[LineNumberText::kWrittenBytes];
  return {out, number.Write(out)};
}

TEST(LineNumberText, CountingUpFromZeroReadsAsEveryNumber) {
  LineNumberText number;
  EXPECT_EQ(Written(number), "0");
  for (uint64_t value = 1; value <= 1'100'000; ++value) {
    number.MoveTo(value);
    ASSERT_EQ(Written(number), Expected(value));
  }
}

// Runs of single steps across every digit count's last carry, each begun by a jump.
TEST(LineNumberText, AJumpThenStepsAcrossTheCarryIntoANewDigit) {
  LineNumberText number;
  uint64_t power = 1;
  for (int digits = 1; digits <= 19; ++digits) {
    power *= 10;
    number.MoveTo(power - 3);
    ASSERT_EQ(Written(number), Expected(power - 3));
    for (uint64_t value = power - 2; value <= power + 2; ++value) {
      number.MoveTo(value);
      ASSERT_EQ(Written(number), Expected(value));
    }
  }
}

TEST(LineNumberText, MovesBackAndToTheLargestNumber) {
  struct Case {
    uint64_t from, to;
  };
  for (const Case c : {Case{500, 7}, Case{7, 7}, Case{99, 1}, Case{0, UINT64_MAX - 1},
                       Case{UINT64_MAX - 1, UINT64_MAX}, Case{UINT64_MAX, 0}}) {
    LineNumberText number;
    number.MoveTo(c.from);
    number.MoveTo(c.to);
    EXPECT_EQ(Written(number), Expected(c.to)) << c.from << " -> " << c.to;
    EXPECT_EQ(number.value(), c.to);
  }
}

}  // namespace
}  // namespace kavu
