// The Win32 Traffic page in a window of its own, driven through its controls as a user
// would: Draw scans the Analyser's file and shows its bars, gaps and summary, each bar's
// tooltip names its bucket and count, a save names where the picture went or why it did not,
// and a change of the file name discards the picture, also during a scan; the page may even
// be destroyed while its scan runs.
#include "ui/win32/traffic_page.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "files/utf8_path.h"
#include "tests/fixtures/billing_bytes.h"
#include "tests/fixtures/calls_with_a_gap.h"

namespace kavu::win32 {
namespace {

using namespace fixture;

// Carries an action into the middle of a scan. DuringTheScan posts this message before Draw is
// clicked, so it waits in the queue until the page's scan dispatches messages; Host::Procedure
// then runs the stored action, and ran_during_scan tells the test that it did.
constexpr UINT kRunDuringScan = WM_APP + 1;  // the host runs its pending action

// A top-level window that hosts the page, as the main window does, and holds the name that
// stands for the Analyser's name field.
class Host {
 public:
  Host() {
    // The static makes the registration happen once per process, since each test builds its own
    // Host and registering the same class name a second time would fail.
    static const bool registered = [] {
      WNDCLASSEXW type{};
      type.cbSize = sizeof type;
      type.lpfnWndProc = Procedure;
      type.hInstance = GetModuleHandleW(nullptr);
      type.lpszClassName = L"KavuTrafficTestHost";
      return RegisterClassExW(&type) != 0;
    }();
    EXPECT_TRUE(registered);
    hwnd_ = CreateWindowExW(0, L"KavuTrafficTestHost", L"Traffic", WS_OVERLAPPEDWINDOW, 0, 0, 640,
                            460, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    // Set after creation, so Procedure finds a null pointer for the messages sent while
    // CreateWindowExW runs and hands those to DefWindowProcW.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // The page gets a callback rather than a copy of the name, so it reads name_ as it stands at
    // the moment of the call.
    page_ = std::make_unique<TrafficPage>(hwnd_, RECT{0, 24, 580, 400}, POINT{0, 0},
                                          [this] { return name_; });
    ShowWindow(page_->hwnd(), SW_SHOW);
  }
  ~Host() {
    // The page goes while its parent window still exists. DestroyWindow destroys child windows
    // too, and would otherwise take the page's window from under its object.
    page_.reset();
    DestroyWindow(hwnd_);
  }

  TrafficPage* page() const { return page_.get(); }
  // name_ has to change before the notification, because the page fetches the new name through the
  // callback given to it in the constructor.
  void SetFileName(const std::string& name) {
    name_ = name;
    page_->FileNameChanged();
  }
  void DestroyPage() { page_.reset(); }
  // action runs when the page's scan next lets the window's messages through.
  void DuringTheScan(std::function<void()> action) {
    // Stored before the post, as Procedure ignores the message while pending_ is empty.
    pending_ = std::move(action);
    PostMessageW(hwnd_, kRunDuringScan, 0, 0);
  }
  bool ran_during_scan() const { return ran_; }

 private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* host = reinterpret_cast<Host*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // ran_ is set before the action runs, so it holds even when the action destroys the page.
    if (host && message == kRunDuringScan && host->pending_) {
      host->ran_ = true;
      host->pending_();
      return 0;
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
  }

  HWND hwnd_ = nullptr;
  std::string name_;
  std::unique_ptr<TrafficPage> page_;
  std::function<void()> pending_;
  bool ran_ = false;
};

void Click(HWND button) {
  // A fatal assertion leaves just this function, not the calling test, and needs a function that
  // returns void.
  ASSERT_TRUE(IsWindowEnabled(button));
  // Sent, not posted: the call returns after the click has been handled, so a test can check the
  // outcome on its next line.
  SendMessageW(button, BM_CLICK, 0, 0);
}

std::string Text(HWND control) {
  wchar_t text[1024] = {};
  GetWindowTextW(control, text, 1024);
  return Utf8FromWide(text);
}

std::vector<std::string> GapRows(const TrafficPage& page) {
  std::vector<std::string> rows;
  const auto count = SendMessageW(page.gaps(), LB_GETCOUNT, 0, 0);
  for (WPARAM i = 0; i < static_cast<WPARAM>(count); ++i) {
    // LB_GETTEXT takes no buffer length, so a row and its terminating null have to fit in these
    // 512 characters.
    wchar_t text[512] = {};
    SendMessageW(page.gaps(), LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    rows.push_back(Utf8FromWide(text));
  }
  return rows;
}

// The text of the tooltip tool under point of the chart, or "" when there is none.
std::string ToolTipAt(const TrafficChart& chart, POINT point) {
  TTHITTESTINFOW hit{};
  hit.hwnd = chart.hwnd();
  hit.pt = point;
  // The tooltip control goes by cbSize to tell which version of the structure it was given, so it
  // is set before the message is sent.
  hit.ti.cbSize = sizeof hit.ti;
  if (!SendMessageW(chart.tooltip(), TTM_HITTESTW, 0, reinterpret_cast<LPARAM>(&hit))) return {};
  wchar_t text[256] = {};
  // A tool is identified by its window and id together. The hit test supplies the id, and a fresh
  // TOOLINFOW with a buffer of its own then fetches the text.
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = chart.hwnd();
  tool.uId = hit.ti.uId;
  tool.lpszText = text;
  SendMessageW(chart.tooltip(), TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&tool));
  return Utf8FromWide(text);
}

POINT Centre(const RECT& box) {
  return POINT{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
}

class TrafficPageTest : public ::testing::Test {
 protected:
  TrafficPage& page() { return *host_.page(); }
  // Naming the file and clicking Draw are separate steps, as for a user. The tests that act during
  // a scan take them apart to queue their action in between.
  void DrawFile(const std::string& path) {
    host_.SetFileName(path);
    Click(page().draw_button());
  }

  // Declared before host_ and so destroyed after it: the page is gone before the folder object
  // that its input file came from.
  TempDir dir_;
  Host host_;
};

TEST_F(TrafficPageTest, DrawShowsTheBarsTheGapsAndTheSummary) {
  DrawFile(dir_.Write("IA.ICAMA", CallsWithAGap()));
  EXPECT_TRUE(page().chart().has_picture());
  // Both end minutes count: 14:05 is minute 845 and 08:10 is minute 490, so 845 - 490 + 1 gives
  // 356 bars, empty minutes included.
  EXPECT_EQ(page().chart().bar_count(), 14 * 60 + 5 - (8 * 60 + 10) + 1);  // 08:10 .. 14:05
  EXPECT_TRUE(IsWindowEnabled(page().save_button()));
  const std::vector<std::string> rows = GapRows(page());
  ASSERT_EQ(rows.size(), 5u);  // four gaps and the longest quiet time
  // The gap's end is exclusive: 09:31 to 13:45 is 254 minutes. The time without a call is a minute
  // longer, as it runs from 09:30:00 to 13:45:00.
  EXPECT_EQ(rows[2], "2024-03-04 09:31\n  to 13:45 (254 x 1m)\n  no call for 4:15:00");
  EXPECT_EQ(rows[4], "Longest without a call:\n  4:15:00 from\n  2024-03-04 09:30:00");
  EXPECT_EQ(Text(page().summary()), "6 calls in buckets of 1m, 0 without a time");
  EXPECT_EQ(SendMessageW(page().progress(), PBM_GETPOS, 0, 0), 0);
  EXPECT_TRUE(IsWindowEnabled(page().draw_button()));
}

TEST_F(TrafficPageTest, EachBarsToolTipNamesItsBucketAndCount) {
  DrawFile(dir_.Write("IA.ICAMA", CallsWithAGap()));
  const TrafficChart& chart = page().chart();
  const std::string first = "2024-03-04 08:10 to 08:11: 2 calls, 90 s";
  EXPECT_EQ(chart.BarToolTip(0), first);
  const POINT inside_first_bar = Centre(chart.BarRect(0));
  EXPECT_EQ(chart.BarAt(inside_first_bar), 0);
  // The same text is asked of the tooltip control itself, which shows that the chart registered a
  // tool over the bar and not merely that it can compose the text.
  EXPECT_EQ(ToolTipAt(chart, inside_first_bar), first);
  // Above the last bar, inside the plot: its column still names it.
  const int last = chart.bar_count() - 1;
  const RECT last_bar = chart.BarRect(last);
  const POINT above_last{last_bar.left, last_bar.top - 20};
  EXPECT_EQ(ToolTipAt(chart, above_last), "2024-03-04 14:05 to 14:06: 1 call, 8 s");
  EXPECT_EQ(chart.BarAt(POINT{1, 1}), -1);  // on the axis, outside the plot
  EXPECT_EQ(ToolTipAt(chart, POINT{1, 1}), "");
}

TEST_F(TrafficPageTest, ChangingTheFileNameDiscardsThePicture) {
  const std::string input = dir_.Write("IA.ICAMA", CallsWithAGap());
  DrawFile(input);
  ASSERT_TRUE(page().chart().has_picture());
  // The longer name belongs to no file written here; the change of name alone has to clear the
  // chart, the rows, the save button and the tooltips.
  host_.SetFileName(input + "x");
  EXPECT_FALSE(page().chart().has_picture());
  EXPECT_TRUE(GapRows(page()).empty());
  EXPECT_FALSE(IsWindowEnabled(page().save_button()));
  EXPECT_EQ(Text(page().file_label()), "File: " + input + "x");
  EXPECT_EQ(ToolTipAt(page().chart(), Centre(page().chart().BarRect(0))), "");
}

TEST_F(TrafficPageTest, AChangeDuringTheScanDiscardsItsPicture) {
  host_.SetFileName(dir_.Write("IA.ICAMA", CallsWithAGap()));
  // Queued before the click, so the message is already waiting when the scan starts.
  host_.DuringTheScan([this] { host_.SetFileName("other"); });
  Click(page().draw_button());
  ASSERT_TRUE(host_.ran_during_scan());
  EXPECT_FALSE(page().chart().has_picture());
  EXPECT_TRUE(IsWindowEnabled(page().draw_button()));
  // Empty, so the interrupted scan left no summary of the old file under the new name.
  EXPECT_EQ(Text(page().summary()), "");
}

TEST_F(TrafficPageTest, ASecondDrawDuringTheScanIsIgnored) {
  host_.SetFileName(dir_.Write("IA.ICAMA", CallsWithAGap()));
  host_.DuringTheScan([this] {
    EXPECT_FALSE(IsWindowEnabled(page().draw_button()));
    // The button is disabled by now, so the notification it would send goes straight to the page.
    // That tests the page's own handling of a second Draw, not just the disabled button.
    SendMessageW(page().hwnd(), WM_COMMAND,
                 MAKEWPARAM(GetDlgCtrlID(page().draw_button()), BN_CLICKED),
                 reinterpret_cast<LPARAM>(page().draw_button()));
  });
  Click(page().draw_button());
  // Needed because five rows would also result if the second Draw had not been sent at all.
  ASSERT_TRUE(host_.ran_during_scan());
  EXPECT_EQ(GapRows(page()).size(), 5u);  // one scan's rows, not two
}

TEST_F(TrafficPageTest, ThePageCanGoDuringItsScan) {
  host_.SetFileName(dir_.Write("IA.ICAMA", CallsWithAGap()));
  // Taken beforehand, as page() dereferences a null pointer once the action has destroyed the
  // page.
  HWND draw = page().draw_button();
  host_.DuringTheScan([this] { host_.DestroyPage(); });
  SendMessageW(draw, BM_CLICK, 0, 0);
  EXPECT_TRUE(host_.ran_during_scan());
  EXPECT_EQ(host_.page(), nullptr);
  EXPECT_FALSE(IsWindow(draw));
}

TEST_F(TrafficPageTest, AFileWithoutCallsShowsTheHint) {
  // Neither input yields a bar, yet both count as drawn: has_picture is true while saving stays
  // disabled, unlike a file that cannot be opened.
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {{"empty", {}},
               {"untimed", FileBuilder().Record(RecordBuilder().Owner("5")).bytes()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DrawFile(dir_.Write(c.name, c.bytes));
    EXPECT_TRUE(page().chart().has_picture());
    EXPECT_EQ(page().chart().bar_count(), 0);
    EXPECT_FALSE(IsWindowEnabled(page().save_button()));
    EXPECT_EQ(GapRows(page()), std::vector<std::string>{"No call"});
  }
}

TEST_F(TrafficPageTest, AFileThatCannotBeOpenedDrawsNothing) {
  DrawFile(dir_.path("missing"));
  EXPECT_FALSE(page().chart().has_picture());
  EXPECT_TRUE(GapRows(page()).empty());
  EXPECT_EQ(Text(page().summary()), "Cannot open the input file");
}

TEST_F(TrafficPageTest, AFileNamedInTurkishAndGermanLettersIsDrawn) {
  // The letters ğ, ı and İ do not exist in Windows-1252, so a name that passed through that code
  // page on its way to the file or the label would not survive.
  const std::string input = Utf8FromPath(dir_.root()) + "\\Çağrı_İzmir_Größe.ICAMA";
  const Bytes bytes = CallsWithAGap();
  // The stream is a temporary, destroyed at the end of this statement, so the file is flushed and
  // closed before the page reads it.
  std::ofstream(PathFromUtf8(input), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  DrawFile(input);
  EXPECT_TRUE(page().chart().has_picture());
  EXPECT_EQ(Text(page().file_label()), "File: " + input);
  EXPECT_EQ(Text(page().summary()), "6 calls in buckets of 1m, 0 without a time");
}

TEST_F(TrafficPageTest, ASaveThatCannotBeWrittenSaysSo) {
  DrawFile(dir_.Write("IA.ICAMA", CallsWithAGap()));
  // The folder "missing" is not created, which makes the write fail.
  const std::string picture = dir_.path("missing") + "\\traffic.png";
  // The chooser stands in for the save dialog, which would otherwise wait for a user.
  page().set_save_name_chooser([&](HWND) { return std::optional<std::string>(picture); });
  Click(page().save_button());
  EXPECT_EQ(Text(page().summary()), "Cannot write the picture to " + picture);
}

TEST_F(TrafficPageTest, ACancelledSaveDialogWritesNothing) {
  DrawFile(dir_.Write("IA.ICAMA", CallsWithAGap()));
  // An empty optional is the chooser's way to report a cancel; the summary then stays as Draw left
  // it.
  page().set_save_name_chooser([](HWND) { return std::optional<std::string>(); });
  Click(page().save_button());
  EXPECT_EQ(Text(page().summary()), "6 calls in buckets of 1m, 0 without a time");
}

}  // namespace
}  // namespace kavu::win32
