#include <gtest/gtest.h>

#include "decode/session.h"
#include "extract/extract_click.h"
#include "tests/fixtures/billing_bytes.h"
#include "ui/scripted/scripted_services.h"

namespace kavu {
namespace {

using namespace fixture;

TEST(EndToEnd, OneRecordFileGivesTheDocumentedLine) {
  const Bytes record = RecordBuilder()
                           .Owner("123")
                           .Add(DateTimeDuration(8, 9, 30, 14, 5, 7, 300))
                           .Add(CalledNumber("987"));
  const Bytes expected{0x84, 0x19, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x12, 0x3F, 0x64, 0x08, 0x09,
                       0x1E, 0x0E, 0x05, 0x07, 0x00, 0x2C, 0x01, 0x00, 0x65, 0x03, 0x98, 0x7F};
  ASSERT_EQ(record, expected);

  TempDir dir;
  ScriptedServices ui;
  Session session(ui);
  std::string input = dir.Write("IA.ICAMA", record);
  ExtractClicked(session, dir.path("out.txt"), DefaultPrintOptionStates(), {input});
  EXPECT_EQ(ReadFileText(dir.path("out.txt")), "2008-09-30,14:05:07,123,987,300,,,,\r\n");
  ASSERT_FALSE(ui.messages().empty());
  EXPECT_EQ(ui.messages().back().text, "1 Records Have Been Written from 1 File");
}

}  // namespace
}  // namespace kavu
