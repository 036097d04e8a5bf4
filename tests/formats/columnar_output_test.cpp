// The columns a run keeps in memory (the Python module's): call by call they hold what the
// text lines of the same run print, in blocks of at most the chosen number of calls, each call
// with its input file; and the dictionary of a column's texts gives each distinct text one
// code, in the order they first came.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "outputs/columnar_call_output.h"
#include "tests/formats/collected_calls.h"
#include "tests/extract/extraction_fixture.h"
#include "tools/billing_generator.h"

namespace kavu {
namespace {

using namespace fixture;

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(text.substr(at, end - at));
  return lines;
}

Bytes Generated(int64_t records, uint64_t seed) {
  return gen::GenerateBillingBytes({gen::GenerationRequest::Limit::kRecords, records, seed});
}

TEST(ColumnarOutput, HoldsWhatTheTextLinesOfTheSameRunPrint) {
  const struct {
    const char* name;
    PrintOptionStates fields;
  } selections[] = {
      {"all", Fields({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19})},
      {"default", DefaultPrintOptionStates()},
      {"serial number, duration and trunks", Fields({0, 5, 9, 10})},
  };
  FreshProgram texts;
  const std::string a = texts.Input("a", Generated(2000, 5));
  const std::string b = texts.Input("b", Generated(700, 6));
  for (const auto& selection : selections) {
    SCOPED_TRACE(selection.name);
    texts.Extract({a}, selection.fields);
    const size_t calls_of_a = LinesOf(texts.Output()).size();
    texts.Extract({a, b}, selection.fields);
    const std::vector<std::string> lines = LinesOf(texts.Output());

    // Small blocks in smaller parts, and one block of the whole run (which numbers dates and
    // times by group) in parts.
    for (const auto& [block_calls, part_calls] :
         {std::pair<int64_t, int64_t>{333, 100}, {int64_t{1} << 20, 1000}}) {
      SCOPED_TRACE(block_calls);
      SelectedFields selected;
      CollectSelectedFields(selection.fields, selected);
      CollectedCalls blocks;
      ColumnarCallOutput sink(
          selected, block_calls, [&](CallPart&& part) { blocks.Add(std::move(part)); }, part_calls);
      FreshProgram columns;
      EXPECT_EQ(columns.core.ExtractInto(sink, selection.fields, {a, b}), ExtractStart::kRan);
      EXPECT_EQ(columns.MessageTexts(), std::vector<std::string>{texts.LastMessage()});
      EXPECT_TRUE(blocks.ended);

      ASSERT_EQ(blocks.calls.size(), lines.size());
      for (size_t call = 0; call < lines.size(); ++call) {
        std::string line;
        for (size_t c = 0; c < PrintedSlots(selected).size(); ++c) {
          if (c > 0) line += ',';
          line += blocks.calls[call][c];
        }
        EXPECT_EQ(line, lines[call]) << "call " << call;
        EXPECT_EQ(blocks.files[call], call < calls_of_a ? a : b);
      }
      const auto all = static_cast<int64_t>(lines.size());
      for (size_t i = 0; i < blocks.sizes.size(); ++i)
        EXPECT_EQ(blocks.sizes[i], std::min(block_calls, all - static_cast<int64_t>(i) * block_calls));
      EXPECT_EQ(sink.calls_written(), static_cast<int64_t>(lines.size()));
    }
  }
}

// Dates and times of every shape keep their texts, in small blocks and in large ones: the
// well-formed ones are numbered by their digits (in a large block, a month's days and a
// minute's seconds together), the others by the dictionary.
TEST(ColumnarOutput, KeepsEveryDateAndTimeAsItCame) {
  const struct {
    const char* date;
    const char* time;
  } calls[] = {
      {"2024-01-02", "10:00:00"}, {"2024-01-31", "10:00:59"}, {"2024-01-02", "10:00:59"},
      {"2024-02-30", "23:59:59"}, {"1999-01-01", "25:00:00"}, {"2024-13-01", "10:0:00"},
      {"2099-12-00", "00:00:00"}, {"2024-01-2", "10:00:00"},  {"2024-01-31", "09:59:59"},
  };
  SelectedFields selected;
  CollectSelectedFields(Fields({1, 2}), selected);
  for (const int64_t block_calls : {int64_t{4}, int64_t{1} << 20}) {
    SCOPED_TRACE(block_calls);
    CollectedCalls blocks;
    ColumnarCallOutput sink(
        selected, block_calls, [&](CallPart&& part) { blocks.Add(std::move(part)); }, 3);
    ASSERT_TRUE(sink.Open(""));
    sink.StartFile("x", 100);
    for (const auto& call : calls) {
      CallFields fields;
      fields.SetText(slot::kDate, call.date);
      fields.SetText(slot::kTime, call.time);
      sink.WriteCall(fields);
    }
    EXPECT_TRUE(sink.Close());
    ASSERT_EQ(blocks.calls.size(), std::size(calls));
    for (size_t call = 0; call < std::size(calls); ++call) {
      EXPECT_EQ(blocks.calls[call][0], calls[call].date);
      EXPECT_EQ(blocks.calls[call][1], calls[call].time);
    }
  }
}

// A block ends where it is full, where the run hands over its calls (before a message) and at
// the end; a part where it is full. The block's last part may hold no call, when the part
// before filled up just there, but a block of no call is never handed over.
TEST(ColumnarOutput, HandsOverTheCallsSoFarOnlyWhenThereAreAny) {
  SelectedFields selected;
  CollectSelectedFields(DefaultPrintOptionStates(), selected);
  std::vector<std::pair<int64_t, bool>> handed;  // calls, ends_block
  ColumnarCallOutput sink(
      selected, 6, [&](CallPart&& part) { handed.emplace_back(part.calls, part.ends_block); }, 2);
  ASSERT_TRUE(sink.Open(""));
  sink.StartFile("x", 100);
  CallFields fields;
  fields.SetText(slot::kDate, "2024-01-02");
  fields.SetText(slot::kTime, "10:00:00");
  const auto write = [&](int calls) {
    for (int i = 0; i < calls; ++i) sink.WriteCall(fields);
  };
  sink.HandOverCalls();
  write(3);
  sink.HandOverCalls();
  sink.HandOverCalls();
  write(2);
  sink.HandOverCalls();
  write(7);
  EXPECT_TRUE(sink.Close());
  EXPECT_EQ(handed, (std::vector<std::pair<int64_t, bool>>{{2, false},
                                                          {1, true},
                                                          {2, false},
                                                          {0, true},
                                                          {2, false},
                                                          {2, false},
                                                          {2, true},
                                                          {1, true}}));
}

// The workers fill the same batches again and again; a batch's dictionary keeps its codes from
// one filling to the next, and is emptied once it holds too many texts. Calls taken from two
// batches in turn, over many fillings, with texts that come back and texts that are new, keep
// their texts whichever of those the batch's codes went through.
TEST(ColumnarOutput, KeepsTheTextsOfBatchesFilledAgainAndAgain) {
  SelectedFields selected;
  CollectSelectedFields(Fields({0, 7}), selected);  // serial number, og_tgp
  CollectedCalls blocks;
  ColumnarCallOutput sink(
      selected, int64_t{1} << 30, [&](CallPart&& part) { blocks.Add(std::move(part)); }, 5000);
  const std::unique_ptr<BatchCalls> batches[] = {sink.MakeBatchCalls(), sink.MakeBatchCalls()};
  ASSERT_TRUE(sink.Open(""));
  sink.StartFile("x", 100);
  constexpr int kFillings = 12;
  constexpr int kCalls = ColumnarBatchCalls::kKeptTexts;  // too many texts every few fillings
  std::vector<std::string> expected;
  int64_t serial = 1;
  for (int filling = 0; filling < kFillings; ++filling) {
    BatchCalls& batch = *batches[filling % 2];
    batch.Clear();
    for (int k = 0; k < kCalls; ++k) {
      CallFields fields;
      const std::string text = k % 3 == 0 ? "R" + std::to_string(k % 40)  // comes back
                               : k % 3 == 1 ? ""
                                            : "N" + std::to_string(filling * kCalls + k);
      fields.SetText(slot::kOgTgp, text);
      batch.Add(fields);
      expected.push_back(text);
    }
    for (size_t i = 0; i < batch.size(); ++i) sink.WriteBatchCall(batch, i, serial++);
    sink.EndBatchCalls();
  }
  EXPECT_TRUE(sink.Close());
  ASSERT_EQ(blocks.calls.size(), expected.size());
  for (size_t call = 0; call < expected.size(); ++call) {
    ASSERT_EQ(blocks.calls[call][0], std::to_string(call + 1));
    ASSERT_EQ(blocks.calls[call][1], expected[call]) << "call " << call;
  }
}

TEST(TextDictionary, GivesEachDistinctTextOneCodeInTheOrderTheyCame) {
  // Texts of every length from 0 to 40 (around the 4, 8 and 16 bytes of the keys), many
  // alike but for one byte, so that the table grows and its keys must tell them apart.
  std::vector<std::string> texts;
  for (int length = 0; length <= 40; ++length) {
    for (int variant = 0; variant < 60; ++variant) {
      std::string text(static_cast<size_t>(length), 'a');
      if (length > 0)
        text[static_cast<size_t>(variant % length)] =
            static_cast<char>('A' + variant / 26 + variant % 26);
      texts.push_back(text);
    }
  }
  TextDictionary dictionary;
  std::vector<int32_t> codes;
  std::vector<std::string> distinct;
  for (const std::string& text : texts) {
    const int32_t code = dictionary.CodeOf(text);
    if (code == static_cast<int32_t>(distinct.size())) distinct.push_back(text);
    codes.push_back(code);
  }
  ASSERT_EQ(dictionary.size(), static_cast<int32_t>(distinct.size()));
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(dictionary.Text(codes[i]), texts[i]);
    EXPECT_EQ(dictionary.CodeOf(texts[i]), codes[i]);  // the same code again, after growing
  }
  // A shortcut finds the code the text already has, and gives a new text the next code.
  EXPECT_EQ(dictionary.CodeOf(distinct[5], 7, 10), 5);
  const int32_t next = dictionary.size();
  EXPECT_EQ(dictionary.CodeOf("not yet seen", 8, 10), next);
  EXPECT_EQ(dictionary.CodeOf("not yet seen", 8, 10), next);
  EXPECT_EQ(dictionary.size(), next + 1);
  // Cleared (a worker's batch does so for the next), it knows none of them any more.
  dictionary.Clear();
  EXPECT_EQ(dictionary.size(), 0);
  EXPECT_EQ(dictionary.CodeOf(distinct[3]), 0);
  EXPECT_EQ(dictionary.CodeOf("not yet seen", 8, 10), 1);
  EXPECT_EQ(dictionary.CodeOf(distinct[5]), 2);
  EXPECT_EQ(dictionary.Text(0), distinct[3]);
}

// Texts added unlisted take the next codes among the listed ones, and keep them; the listed
// texts around them are found by their text as before, however many unlisted ones came.
TEST(TextDictionary, NumbersUnlistedTextsAmongTheListedOnes) {
  TextDictionary dictionary;
  std::vector<std::pair<std::string, int32_t>> listed;
  for (int i = 0; i < 3000; ++i) {
    const std::string text = "t" + std::to_string(i);
    if (i % 3 == 0) {
      listed.emplace_back(text, dictionary.CodeOf(text));
      ASSERT_EQ(listed.back().second, i);
    } else {
      ASSERT_EQ(dictionary.AddUnlisted(text), i);
    }
  }
  EXPECT_EQ(dictionary.size(), 3000);
  for (int i = 0; i < 3000; ++i) EXPECT_EQ(dictionary.Text(i), "t" + std::to_string(i));
  for (const auto& [text, code] : listed) EXPECT_EQ(dictionary.CodeOf(text), code);
  EXPECT_EQ(dictionary.CodeOf("new"), 3000);
}

}  // namespace
}  // namespace kavu
