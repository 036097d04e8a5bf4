// The two texts the report derives from the data: the date as DD-MM-20YY and the file size in
// megabytes.
#include <gtest/gtest.h>

#include "analyse/file_analyser.h"

namespace kavu {
namespace {

TEST(ReorderDate, PutsDayAndMonthBeforeTheYear) {
  const struct {
    const char* date;
    const char* shown;
  } cases[] = {
      {"2008-09-30", "30-09-2008"},
      {"2099-12-01", "01-12-2099"},
      {"", "--"},  // an empty date slot
      // Pieces are clipped to the text: no middle piece below six characters.
      {"20", "20--20"},
      {"2008-", "8---2008"},
      {"2008-0", "-0-0-2008"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReorderDate(c.date), c.shown) << '"' << c.date << '"';
}

TEST(FormatMegabytes, TwoDecimalsTiesToEvenNoTrailingZeros) {
  const struct {
    int64_t bytes;
    const char* shown;
  } cases[] = {
      {1'048'576, "1"},
      {2'097'152, "2"},
      {1'572'864, "1.5"},
      {131'072, "0.12"},  // 0.125: the tie goes to the even digit 2
      {393'216, "0.38"},  // 0.375: the tie goes to the even digit 8
      {1'234'567, "1.18"},
      {0, "0"},
      {25, "0"},
      {5'242, "0"},                // 0.004999...: rounds down
      {5'243, "0.01"},             // 0.005000...: just above the tie, rounds up
      {1'043'334, "1"},            // 0.995001: the carry reaches the whole part
      {int64_t{3} << 31, "6144"},  // beyond 4 GiB
  };
  for (const auto& c : cases) EXPECT_EQ(FormatMegabytes(c.bytes), c.shown) << c.bytes;
}

}  // namespace
}  // namespace kavu
