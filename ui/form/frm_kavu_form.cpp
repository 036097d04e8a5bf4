/*
 * Describes the main window as one table built at compile time, which FrmKavuForm hands out as a
 * span. Plain makes an entry, Coloured and WithFont return changed copies of one, and the helpers
 * for print options, report cells and About facts work out their boxes from rows and columns.
 * Entries are tied together by name alone, so a renamed control must be renamed in the parent of
 * everything inside it. The functions after the table make the texts that depend on the version or
 * the home folder.
 */
#include "ui/form/frm_kavu_form.h"

#include <array>

#include "analyse/report_cells.h"
#include "outputs/print_options.h"
#include "program/version.h"

namespace kavu::form {

namespace {

// The boxes of controls that the Qt window places inside its groups with layouts are the
// boxes it shows at 96 dots per inch with its default font (9 points), in twips.

constexpr Font kBold{{}, 0, true};
// 26.25 points are 35 pixels at 96 dots per inch. The title that uses it may shrink to fit its
// box.
constexpr Font kTitleFont{"Times New Roman", 26.25, true};

// Members not passed here keep Control's defaults: the window's font and colours, no tooltip,
// unchecked.
constexpr Control Plain(std::string_view name, Kind kind, std::string_view caption,
                        std::string_view parent, Box box, int tab_stop = kNoTabStop) {
  Control control;
  control.name = name;
  control.kind = kind;
  control.caption = caption;
  control.parent = parent;
  control.box = box;
  control.tab_stop = tab_stop;
  return control;
}

// Works on its own copy and returns it, so that calls can nest inside the table. Both colours are
// replaced, so leaving out background puts back the window's even if the control had one.
constexpr Control Coloured(Control control, std::optional<Rgb> text,
                           std::optional<Rgb> background = std::nullopt) {
  control.text_colour = text;
  control.background = background;
  return control;
}

// Replaces the fit along with the font: a call without fit sets kAsIs. An empty font keeps the
// window's face and size, which is how lblUpdate asks only for shrinking.
constexpr Control WithFont(Control control, Font font, TextFit fit = TextFit::kAsIs) {
  control.font = font;
  control.fit = fit;
  return control;
}

// chkOpt(slot) of Frame8: 1 to 10 down the left column, 11 to 19 and then 0 down the right
// one. The boxes of the group share one font, shrunk until the widest caption fits.
constexpr int kOptionRows = 10;
// The tenth row starts at 405 + 9 * 345 = 3510 and ends at 3780, inside Frame8's height of 3975. A
// larger top, pitch or row count has to keep within that.
constexpr int kOptionTop = 405;
// From the top of one row to the next: 270 of box and 75, or 5 pixels at 96 dots per inch, of
// space.
constexpr int kOptionPitch = 345;
constexpr int kOptionHeight = 270;
// Only left and width count here; top and height come from the row. The left column ends at 1320,
// just before the right one starts at 1350, which ends at 2820 in a frame 2895 wide.
constexpr Box kOptionColumns[] = {{105, 0, 1215, 0}, {1350, 0, 1470, 0}};
// Tab visits the lists, then the boxes column by column from the top, then txtOF.
constexpr int kFirstOptionTabStop = 3;

// Row within the column, from 0: slots 1 and 11 give row 0, slot 10 gives 9, slot 19 gives 8, and
// slot 0 takes the last row, 9. Slot 0 needs its own case, as the last formula would make it
// negative.
constexpr int OptionRow(int slot) {
  if (slot >= 1 && slot <= kOptionRows) return slot - 1;
  if (slot == 0) return kOptionRows - 1;
  return slot - kOptionRows - 1;
}

// Slot 0 fails the range test and so lands in the right column, below slot 19.
constexpr int OptionColumn(int slot) { return slot >= 1 && slot <= kOptionRows ? 0 : 1; }

// Slot 1 gets 3, slot 19 gets 21 and slot 0, last on the screen, gets 22. That leaves 23 for
// txtOF, 24 for cmdGO and 25 for cmdEND, so another option means moving those three.
constexpr int OptionTabStop(int slot) {
  return kFirstOptionTabStop + (slot == 0 ? kPrintOptionCount - 1 : slot - 1);
}

// Written out because a Control holds only a view of its name: a string made by ArrayName would be
// gone before the table is used. The order is by slot, and each entry must equal
// ArrayName("chkOpt", slot).
constexpr std::string_view kOptionNames[kPrintOptionCount] = {
    "chkOpt_0",  "chkOpt_1",  "chkOpt_2",  "chkOpt_3",  "chkOpt_4",  "chkOpt_5",  "chkOpt_6",
    "chkOpt_7",  "chkOpt_8",  "chkOpt_9",  "chkOpt_10", "chkOpt_11", "chkOpt_12", "chkOpt_13",
    "chkOpt_14", "chkOpt_15", "chkOpt_16", "chkOpt_17", "chkOpt_18", "chkOpt_19"};

// Slot 12, for example, is in row 1 of the right column: its box is {1350, 750, 1470, 270} and its
// Tab place 14. Caption, tooltip and starting state come from the same slot of kPrintOptions, so
// the form repeats none of them.
constexpr Control PrintOptionBox(int slot) {
  const PrintOption& option = kPrintOptions[static_cast<size_t>(slot)];
  const Box column = kOptionColumns[OptionColumn(slot)];
  Control box = Plain(kOptionNames[slot], Kind::kCheckBox, option.caption, "Frame8",
                      {column.left, kOptionTop + kOptionPitch * OptionRow(slot), column.width,
                       kOptionHeight},
                      OptionTabStop(slot));
  box.fit = TextFit::kShrinkFont;
  box.tooltip = option.tooltip;
  box.checked = option.checked_at_start;
  return box;
}

// The Analyser's report in Frame9: a caption and its cell on each row of the two columns,
// then the row of the totals below Line1.
constexpr int kReportRowTops[] = {750, 1140, 1530, 1935};
// Paired by index with kReportRowTops. Rows are not evenly spaced, so both are listed instead of
// computed; the last ends at 1935 + 330 = 2265, level with the foot of Line2 and above Line1 at
// 2325.
constexpr int kReportRowHeights[] = {330, 330, 345, 330};
// Below Line1, which ends at 2370; the row ends at 2760, within Frame9's 2895.
constexpr int kTotalsTop = 2430;
constexpr int kReportRowHeight = 330;
// The left pair ends at 3930 and the right pair starts at 4215, leaving room for the upright Line2
// at 4050.
constexpr Box kLeftCaption{195, 0, 1440, 0}, kLeftCell{1755, 0, 2175, 0};
constexpr Box kRightCaption{4215, 0, 1440, 0}, kRightCell{5775, 0, 2160, 0};

// Takes left and width from the column and ignores its top and height: kLeftCell at top 1140 and
// height 330 gives {1755, 1140, 2175, 330}.
constexpr Box Row(Box column, int top, int height) {
  return {column.left, top, column.width, height};
}

constexpr Control ReportCaption(std::string_view name, std::string_view caption, Box box) {
  return Plain(name, Kind::kLabel, caption, "Frame9", box);
}

// Indexed by cell number, the same constants (kFirstDate and so on) that the table passes to
// ReportCell. Literals again, since Control keeps only a view.
constexpr std::string_view kCellNames[kReportCellCount] = {
    "lblRpt_0", "lblRpt_1", "lblRpt_2", "lblRpt_3", "lblRpt_4",
    "lblRpt_5", "lblRpt_6", "lblRpt_7", "lblRpt_8", "lblRpt_9"};

// The cell starts without text. Its number picks the name only; the place comes from box, so the
// caller must pair the two correctly.
constexpr Control ReportCell(int cell, Box box) {
  return Coloured(Plain(kCellNames[cell], Kind::kLabel, "", "Frame9", box), kBlueText, kWhite);
}

// The About tab's facts in Frame10, caption and value side by side beside the picture.
constexpr int kFactTops[] = {165, 540, 900, 1275, 1635, 2565};
// One line of text; the tops above leave at least 150 twips between facts.
constexpr int kFactHeight = 210;
// The description may take several lines: from 1635 it ends at 2475, short of the release date's
// row at 2565.
constexpr int kDescriptionHeight = 840;
// Captions end at 3630 and values start at 3810; both lie right of Image1, which ends at 1845.
constexpr Box kFactCaption{2025, 0, 1605, 0}, kFactValue{3810, 0, 2040, 0};

// row indexes kFactTops, 0 to 5. As the table is evaluated at compile time, a row outside that
// range does not compile.
constexpr Control FactCaption(std::string_view name, std::string_view caption, int row) {
  return WithFont(Plain(name, Kind::kLabel, caption, "Frame10",
                        Row(kFactCaption, kFactTops[row], kFactHeight)),
                  kBold);
}

// Pass the same row as for the matching caption, so that the two stand level. Only the description
// gives a height of its own.
constexpr Control FactValue(std::string_view name, std::string_view value, int row,
                            int height = kFactHeight) {
  return Plain(name, Kind::kLabel, value, "Frame10", Row(kFactValue, kFactTops[row], height));
}

// Order matters: ChildrenOf returns controls in table order, and TabOrder falls back on it for
// equal places. Tab places start again at 0 on each page. The pages have the tab control's full
// size, so boxes directly on a page must leave room for the tab row themselves. Being constexpr,
// the table can only view text that lasts as long as the program.
constexpr auto kForm = std::to_array<Control>({
    Plain(kWindowName, Kind::kWindow, "", "", {0, 0, 8505, 5865}),
    Plain(kTabControlName, Kind::kTabControl, "", kWindowName, {0, 120, 8505, 5745}, 0),
    Plain(kExtractorPage, Kind::kTabPage, "CDR Extractor", kTabControlName, {0, 0, 8505, 5745}),
    Plain(kAnalyserPage, Kind::kTabPage, "Analyser", kTabControlName, {0, 0, 8505, 5745}),
    Plain(kAboutPage, Kind::kTabPage, "About", kTabControlName, {0, 0, 8505, 5745}),
    Plain(kTrafficPage, Kind::kTabPage, "Traffic", kTabControlName, {0, 0, 8505, 5745}),

    // CDR Extractor
    Plain("tryCDR", Kind::kFrame, "", kExtractorPage, {120, 480, 8175, 3975}),
    Plain("Frame2", Kind::kGroupBox, "Input Binary Files", "tryCDR", {50, 0, 5100, 3300}),
    Plain("Drive1", Kind::kDriveList, "", "Frame2", {135, 360, 2385, 330}, 0),
    Plain("Dir1", Kind::kFolderList, "", "Frame2", {135, 750, 2385, 2415}, 1),
    Plain("File1", Kind::kFileList, "", "Frame2", {2580, 360, 2385, 2805}, 2),
    Plain("Frame3", Kind::kGroupBox, "", "tryCDR", {0, 3360, 5175, 615}),
    Plain("Label1", Kind::kLabel, "Output File Name", "Frame3", {135, 120, 1575, 420}),
    // On Windows; elsewhere DefaultOutputName's.
    Plain("txtOF", Kind::kTextBox, kWindowsOutputName, "Frame3", {1800, 165, 3240, 330}, 23),
    Plain("Frame8", Kind::kGroupBox, "Print Options (If Available)", "tryCDR",
          {5280, 0, 2895, 3975}),
    PrintOptionBox(0), PrintOptionBox(1), PrintOptionBox(2), PrintOptionBox(3),
    PrintOptionBox(4), PrintOptionBox(5), PrintOptionBox(6), PrintOptionBox(7),
    PrintOptionBox(8), PrintOptionBox(9), PrintOptionBox(10), PrintOptionBox(11),
    PrintOptionBox(12), PrintOptionBox(13), PrintOptionBox(14), PrintOptionBox(15),
    PrintOptionBox(16), PrintOptionBox(17), PrintOptionBox(18), PrintOptionBox(19),
    Coloured(Plain("lblCurFile", Kind::kLabel, "", kExtractorPage, {200, 4560, 8175, 255}),
             kBlueText),
    Plain("pbr1", Kind::kProgressBar, "", kExtractorPage, {150, 4800, 8145, 255}),
    Plain("cmdGO", Kind::kCommandButton, "Extract", kExtractorPage, {2640, 5200, 1335, 375}, 24),
    Plain("cmdEND", Kind::kCommandButton, "Cancel", kExtractorPage, {4560, 5200, 1335, 375}, 25),

    // Analyser
    Plain("Frame1", Kind::kGroupBox, "File", kAnalyserPage, {150, 840, 8140, 735}),
    Plain("Label12", Kind::kLabel, "Input Binary File", "Frame1", {165, 330, 1470, 300}),
    Plain("txtAfile", Kind::kTextBox, "IA.ICAMA", "Frame1", {1725, 330, 5670, 300}, 0),
    Plain("Command3", Kind::kCommandButton, ">>", "Frame1", {7485, 330, 480, 300}, 1),
    Plain("Frame9", Kind::kGroupBox, "Report", kAnalyserPage, {160, 1680, 8140, 2895}),
    WithFont(Plain("Label6", Kind::kLabel, kRecordHeadings[0], "Frame9", {195, 360, 3735, 330}),
             kBold),
    WithFont(Plain("Label11", Kind::kLabel, kRecordHeadings[1], "Frame9", {4215, 360, 3720, 330}),
             kBold),
    ReportCaption("Label7_0", kRecordRowCaptions[0],
                  Row(kLeftCaption, kReportRowTops[0], kReportRowHeights[0])),
    ReportCell(kFirstDate, Row(kLeftCell, kReportRowTops[0], kReportRowHeights[0])),
    ReportCaption("Label7_1", kRecordRowCaptions[0],
                  Row(kRightCaption, kReportRowTops[0], kReportRowHeights[0])),
    ReportCell(kLastDate, Row(kRightCell, kReportRowTops[0], kReportRowHeights[0])),
    ReportCaption("Label8_0", kRecordRowCaptions[1],
                  Row(kLeftCaption, kReportRowTops[1], kReportRowHeights[1])),
    ReportCell(kFirstTime, Row(kLeftCell, kReportRowTops[1], kReportRowHeights[1])),
    ReportCaption("Label8_1", kRecordRowCaptions[1],
                  Row(kRightCaption, kReportRowTops[1], kReportRowHeights[1])),
    ReportCell(kLastTime, Row(kRightCell, kReportRowTops[1], kReportRowHeights[1])),
    ReportCaption("Label9_0", kRecordRowCaptions[2],
                  Row(kLeftCaption, kReportRowTops[2], kReportRowHeights[2])),
    ReportCell(kFirstCalling, Row(kLeftCell, kReportRowTops[2], kReportRowHeights[2])),
    ReportCaption("Label9_1", kRecordRowCaptions[2],
                  Row(kRightCaption, kReportRowTops[2], kReportRowHeights[2])),
    ReportCell(kLastCalling, Row(kRightCell, kReportRowTops[2], kReportRowHeights[2])),
    ReportCaption("Label10_0", kRecordRowCaptions[3],
                  Row(kLeftCaption, kReportRowTops[3], kReportRowHeights[3])),
    ReportCell(kFirstCalled, Row(kLeftCell, kReportRowTops[3], kReportRowHeights[3])),
    ReportCaption("Label10_1", kRecordRowCaptions[3],
                  Row(kRightCaption, kReportRowTops[3], kReportRowHeights[3])),
    ReportCell(kLastCalled, Row(kRightCell, kReportRowTops[3], kReportRowHeights[3])),
    Coloured(Plain("Line2", Kind::kLine, "", "Frame9", {4050, 360, 45, 1905}), kLightGrey),
    Coloured(Plain("Line1", Kind::kLine, "", "Frame9", {195, 2325, 7740, 45}), kLightGrey),
    ReportCaption("Label4", kTotalRecordsCaption, Row(kLeftCaption, kTotalsTop, kReportRowHeight)),
    ReportCell(kTotalRecords, Row(kLeftCell, kTotalsTop, kReportRowHeight)),
    ReportCaption("Label5", kFileSizeCaption, Row(kRightCaption, kTotalsTop, kReportRowHeight)),
    ReportCell(kFileSize, Row(kRightCell, kTotalsTop, kReportRowHeight)),
    Coloured(Plain("Shape2", Kind::kRectangle, "", kAnalyserPage, {120, 4800, 8175, 225}),
             kLightGrey),
    Plain("pbrAna", Kind::kProgressBar, "", kAnalyserPage, {165, 4815, 8100, 180}),
    Plain("Command2", Kind::kCommandButton, "Analyse", kAnalyserPage, {3600, 5160, 1455, 375}, 2),

    // About
    Coloured(WithFont(Plain("Label13", Kind::kLabel, "  KAVU", kAboutPage, {3240, 1080, 1815, 615}),
                      kTitleFont, TextFit::kShrinkFont),
             kBlueText),
    Plain("Frame10", Kind::kPanel, "", kAboutPage, {1080, 1680, 6015, 3015}),
    Plain("Image1", Kind::kPicture, "", "Frame10", {165, 165, 1680, 1680}),
    FactCaption("Label14", "Application", 0),
    FactValue("Label19", "KAVU", 0),
    FactCaption("Label15", "Version", 1),
    FactValue("Label20", "", 1),  // the version, set when the window loads
    FactCaption("Label16", "Programmer", 2),
    FactValue("Label21", "The KAVU developers", 2),
    FactCaption("Label17", "Copyright", 3),
    FactValue("Label22", "ORVAN", 3),
    FactCaption("Label18", "Description", 4),
    FactValue("Label23", "Call Data Extractor From the binary data file copied from EWSD Switch",
              4, kDescriptionHeight),
    FactCaption("Label2", "Date of Release", 5),
    FactValue("Label3", KAVU_RELEASE_DATE_TEXT, 5),  // cmake/KavuRelease.cmake
    WithFont(Coloured(Plain("lblUpdate", Kind::kLink, "Click Here to Check for Updates Online",
                            kAboutPage, {2880, 5400, 3135, 255}, 0),
                      kBlueText),
             {}, TextFit::kShrinkFont),

    // Traffic
    Plain("lblTrafficFile", Kind::kLabel, "File: ", kTrafficPage, {150, 510, 5400, 330}),
    Plain("cmdDraw", Kind::kCommandButton, "Draw", kTrafficPage, {5640, 480, 1200, 375}, 0),
    Plain("cmdSavePng", Kind::kCommandButton, "Save as PNG", kTrafficPage, {6930, 480, 1410, 375},
          1),
    Plain("pbrTraffic", Kind::kProgressBar, "", kTrafficPage, {150, 930, 8190, 150}),
    Plain("chtTraffic", Kind::kChart, "", kTrafficPage, {150, 1170, 5700, 3930}),
    WithFont(Plain("lblGaps", Kind::kLabel, "Gaps", kTrafficPage, {5970, 1170, 2370, 240}), kBold),
    Plain("lstGaps", Kind::kListBox, "", kTrafficPage, {5970, 1440, 2370, 3660}, 2),
    Plain("lblTrafficSummary", Kind::kLabel, "", kTrafficPage, {150, 5160, 8190, 270}),
});

}  // namespace

// ArrayName("chkOpt", 3) gives "chkOpt_3", the form used in kOptionNames and kCellNames.
std::string ArrayName(std::string_view name, int index) {
  return std::string(name) + '_' + std::to_string(index);
}

// The table is static, so the span and pointers into it stay valid while the program runs.
std::span<const Control> FrmKavuForm() { return kForm; }

// The minor number is not padded: 1 and 5 give "1.5", not "1.05".
std::string VersionText() {
  return std::to_string(kProgramVersionMajor) + '.' + std::to_string(kProgramVersionMinor);
}

std::string WindowTitle() { return "Kavu [" + VersionText() + "] - ORVAN"; }

// On Windows the folder is ignored and the name is the one already in txtOF's entry; elsewhere the
// name is a path in home_folder.
std::string DefaultOutputName(std::string_view home_folder) {
#ifdef _WIN32
  (void)home_folder;
  return std::string(kWindowsOutputName);
#else
  std::string name(home_folder);
  // Adds the slash only where it is lacking, so "/home/user" and "/home/user/" give the same path.
  // The empty test must come first, because back() on an empty string is undefined; an empty
  // folder yields a path starting at "/".
  if (name.empty() || name.back() != '/') name += '/';
  return name + std::string(kOutputFileName);
#endif
}

}  // namespace kavu::form
