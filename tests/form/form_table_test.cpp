// The main window's form table holds together: names are unique, every control sits inside
// the control it names as its parent, each page's Tab order is complete and visits the
// controls a user can use, and the print options and report cells are the ones the core
// numbers.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "outputs/print_options.h"
#include "interaction/interaction_services.h"
#include "ui/form/form_lookup.h"
#include "ui/form/frm_kavu_form.h"

namespace kavu::form {
namespace {

// Walks the table that FrmKavuForm() returns and looks controls up in it by name, so a table edit
// that breaks the layout or the Tab order fails with the control's name. TakesFocus is the
// yardstick for which kinds must have a tab stop, and Names turns the pointers that TabOrder gives
// into texts that compare with a literal list. The tests share nothing but the table and can run
// in any order. The later ones compare it with kPrintOptions, kReportCellCount and fixed texts, so
// a change on either side has to be made on both.
bool TakesFocus(Kind kind) {
  switch (kind) {
    case Kind::kTextBox:
    case Kind::kCommandButton:
    case Kind::kCheckBox:
    case Kind::kDriveList:
    case Kind::kFolderList:
    case Kind::kFileList:
    case Kind::kListBox:
    case Kind::kLink:
    case Kind::kTabControl:
      return true;
    // A kind added later lands here and is then expected to have kNoTabStop, so one that takes the
    // focus needs a case above.
    default:
      return false;
  }
}

std::vector<std::string> Names(const std::vector<const Control*>& controls) {
  std::vector<std::string> names;
  for (const Control* control : controls) names.emplace_back(control->name);
  return names;
}

TEST(FrmKavuForm, NamesAreUniqueAndParentsComeFirst) {
  std::set<std::string_view> seen;
  for (const Control& control : FrmKavuForm()) {
    EXPECT_FALSE(control.name.empty());
    // The second member of insert's result is false when the name was already in the set.
    EXPECT_TRUE(seen.insert(control.name).second) << "twice: " << control.name;
    if (control.kind == Kind::kWindow) {
      EXPECT_TRUE(control.parent.empty());
      continue;
    }
    // The set holds just the controls met so far, so a parent that stands later in the table fails
    // here like one that does not exist.
    EXPECT_TRUE(seen.count(control.parent)) << control.name << " before its parent";
  }
  EXPECT_EQ(FrmKavuForm().front().name, kWindowName);
}

TEST(FrmKavuForm, EveryBoxLiesInsideItsParent) {
  const auto form = FrmKavuForm();
  for (const Control& control : form) {
    if (control.kind == Kind::kWindow) continue;
    const Control* parent = FindControl(form, control.parent);
    // The fatal check ends the test here, because the parent is dereferenced below.
    ASSERT_NE(parent, nullptr) << control.name;
    const Box& box = control.box;
    EXPECT_GT(box.width, 0) << control.name;
    EXPECT_GT(box.height, 0) << control.name;
    EXPECT_GE(box.left, 0) << control.name;
    EXPECT_GE(box.top, 0) << control.name;
    // A box is measured from its parent's corner, so its right edge is held against the parent's
    // width and not against the parent's own right edge. A control at left 135 and 2385 wide needs
    // a parent at least 2520 wide.
    EXPECT_LE(box.right(), parent->box.width) << control.name << " in " << parent->name;
    EXPECT_LE(box.bottom(), parent->box.height) << control.name << " in " << parent->name;
  }
}

TEST(FrmKavuForm, EveryPageHasACompleteTabOrderOfItsUsableControls) {
  const auto form = FrmKavuForm();
  for (std::string_view page : kPages) {
    const std::vector<const Control*> stops = TabOrder(form, page);
    // Stop i must carry the number i, so each page counts from 0 without a gap or a repeat: stops
    // numbered 0, 1, 1 fail at the third, which should be 2.
    for (size_t i = 0; i < stops.size(); ++i)
      EXPECT_EQ(stops[i]->tab_stop, static_cast<int>(i)) << page << ": " << stops[i]->name;
  }
  // This checks both directions over the whole table: a text box without a stop fails, and so does
  // a label with one. Controls on no page, such as SSTab1, are covered here too.
  for (const Control& control : form) {
    if (control.kind == Kind::kWindow || control.kind == Kind::kTabPage) continue;
    EXPECT_EQ(control.tab_stop != kNoTabStop, TakesFocus(control.kind)) << control.name;
  }
}

TEST(FrmKavuForm, TabFollowsTheLayoutOfEachPage) {
  std::vector<std::string> extractor = {"Drive1", "Dir1", "File1"};
  // The loop starts at 1 because box 0 stands below box 19 in the right column, so Tab reaches it
  // last of the boxes.
  for (int slot = 1; slot < kPrintOptionCount; ++slot) extractor.push_back(ArrayName("chkOpt", slot));
  extractor.insert(extractor.end(), {"chkOpt_0", "txtOF", "cmdGO", "cmdEND"});
  const std::map<std::string_view, std::vector<std::string>> expected = {
      {kExtractorPage, extractor},
      {kAnalyserPage, {"txtAfile", "Command3", "Command2"}},
      {kAboutPage, {"lblUpdate"}},
      {kTrafficPage, {"cmdDraw", "cmdSavePng", "lstGaps"}},
  };
  for (const auto& [page, names] : expected)
    EXPECT_EQ(Names(TabOrder(FrmKavuForm(), page)), names) << page;
}

// chkOpt(i) selects slot i: its caption, tooltip and state at start are slot i's, and it
// stands in Frame8's left column for 1 to 10 (top to bottom), in the right one for 11 to 19
// and then 0.
TEST(FrmKavuForm, PrintOptionBoxesCarryTheirSlotsInTwoColumns) {
  const auto form = FrmKavuForm();
  // A box less than 1000 from Frame8's left edge counts as left column. The two totals of 10 also
  // fix the number of options at 20.
  int left_column = 0, right_column = 0;
  for (const PrintOption& option : kPrintOptions) {
    const Control* box = FindControl(form, ArrayName("chkOpt", option.slot));
    ASSERT_NE(box, nullptr) << option.slot;
    EXPECT_EQ(box->kind, Kind::kCheckBox);
    EXPECT_EQ(box->parent, "Frame8");
    EXPECT_EQ(box->caption, option.caption);
    EXPECT_EQ(box->tooltip, option.tooltip);
    EXPECT_EQ(box->checked, option.checked_at_start);
    (box->box.left < 1000 ? left_column : right_column) += 1;
  }
  EXPECT_EQ(left_column, 10);
  EXPECT_EQ(right_column, 10);
  // Both lambdas dereference without a check and rely on the ASSERT_NE above, which has ended the
  // test if an option's box was not found.
  const auto top = [&](int slot) { return FindControl(form, ArrayName("chkOpt", slot))->box.top; };
  const auto left = [&](int slot) { return FindControl(form, ArrayName("chkOpt", slot))->box.left; };
  for (int slot = 2; slot <= 10; ++slot) EXPECT_GT(top(slot), top(slot - 1)) << slot;
  for (int slot = 12; slot <= 19; ++slot) EXPECT_GT(top(slot), top(slot - 1)) << slot;
  // Slot 0 closes the right column: below 19 and level with 10, it makes both columns ten rows
  // that start and end at the same height.
  EXPECT_GT(top(0), top(19));
  EXPECT_EQ(top(0), top(10));
  EXPECT_EQ(top(11), top(1));
  EXPECT_LT(left(1), left(11));
}

TEST(FrmKavuForm, ReportCellsAreBlueOnWhiteInFrame9) {
  const auto form = FrmKavuForm();
  for (int cell = 0; cell < kReportCellCount; ++cell) {
    const Control* label = FindControl(form, ArrayName("lblRpt", cell));
    ASSERT_NE(label, nullptr) << cell;
    EXPECT_EQ(label->parent, "Frame9");
    EXPECT_TRUE(label->caption.empty());
    // Both colours may be unset, so they are tested before they are dereferenced.
    ASSERT_TRUE(label->text_colour && label->background) << cell;
    EXPECT_EQ(label->text_colour->blue, 255);
    // White is 255 in each of the three channels, and 3 * 255 = 765.
    EXPECT_EQ(label->background->red + label->background->green + label->background->blue, 765);
  }
  // The first record's cells on the left of Line2, the last record's on its right.
  const int divider = FindControl(form, "Line2")->box.left;
  // Cells are taken in pairs four apart, 0 with 4 up to 3 with 7, and neither cell may touch the
  // line.
  for (int cell = 0; cell < 4; ++cell) {
    EXPECT_LT(FindControl(form, ArrayName("lblRpt", cell))->box.right(), divider);
    EXPECT_GT(FindControl(form, ArrayName("lblRpt", cell + 4))->box.left, divider);
  }
}

TEST(FrmKavuForm, WindowTextsAtStart) {
  const auto form = FrmKavuForm();
  EXPECT_EQ(WindowTitle(), "Kavu [2.2] - ORVAN");
  EXPECT_EQ(VersionText(), "2.2");
  // The table holds this text on every platform, unlike DefaultOutputName, whose result depends on
  // the platform.
  EXPECT_EQ(FindControl(form, "txtOF")->caption, "C:\\kavu.txt");
  EXPECT_EQ(FindControl(form, "txtAfile")->caption, "IA.ICAMA");
  EXPECT_EQ(FindControl(form, "Label13")->font.face, "Times New Roman");
  // 26.25 has an exact binary form, so comparing for equality is sound here.
  EXPECT_EQ(FindControl(form, "Label13")->font.points, 26.25);
  std::vector<std::string> tabs;
  for (std::string_view page : kPages) tabs.emplace_back(FindControl(form, page)->caption);
  // The captions are gathered in the order of kPages, so this fixes the order of the pages as well
  // as their texts.
  EXPECT_EQ(tabs, (std::vector<std::string>{"CDR Extractor", "Analyser", "About", "Traffic"}));
}

}  // namespace
}  // namespace kavu::form
