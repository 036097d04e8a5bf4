// The Traffic page on a generated file with a five-hour gap, against kavu-cli.exe's report of
// the same file (`traffic --format json`): a bar per bucket with the same counts, a gap row
// per gap with the same bounds, and a saved PNG (read back through the Windows Imaging
// Component) whose bars stand as high as their counts at the picture's size.
#include <gtest/gtest.h>
#include <wincodec.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "files/utf8_path.h"
#include "tests/fixtures/billing_bytes.h"
#include "tools/billing_generator.h"
#include "ui/chart/traffic_chart_layout.h"
#include "ui/win32/traffic_page.h"

namespace kavu::win32 {
namespace {

using fixture::TempDir;

// kavu-cli.exe's path as CMake gives it: a path of the build machine, which Wine reaches
// through its drive Z: when it is a POSIX one.
std::wstring CliPath() {
  // A POSIX path such as /build/kavu-cli.exe becomes Z:\build\kavu-cli.exe; one that does not
  // start with a slash is passed on unchanged.
  std::string path = KAVU_CLI_PATH;
  if (!path.empty() && path[0] == '/') {
    std::replace(path.begin(), path.end(), '/', '\\');
    path = "Z:" + path;
  }
  return WideFromUtf8(path);
}

// Runs kavu-cli.exe with arguments and returns its standard output.
std::string RunCli(const std::wstring& arguments) {
  // The TRUE makes both pipe ends inheritable, which the child needs for its standard output.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE read = nullptr, write = nullptr;
  if (!CreatePipe(&read, &write, &inherit, 0)) return {};
  // The read end stays with this process; the child has no use for it and should not hold it open.
  SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // With this flag the child takes its three standard handles from the structure, so error and
  // input are filled in as well as output.
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = write;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  // The program's path is quoted because it may contain spaces. It has to be a modifiable string,
  // since CreateProcessW may write into its command line.
  std::wstring command = L"\"" + CliPath() + L"\" " + arguments;
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                      nullptr, &startup, &process);
  // Closed before reading: while this process still held a write end, ReadFile would go on waiting
  // after the child had exited instead of reporting the end of the pipe.
  CloseHandle(write);
  std::string output;
  if (started) {
    char buffer[65536];
    DWORD got = 0;
    // The output is drained before the wait for the process. A pipe holds a limited amount, so a
    // child with a long report would block on writing while this side waited for its exit.
    while (ReadFile(read, buffer, sizeof buffer, &got, nullptr) && got > 0)
      output.append(buffer, got);
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
  }
  CloseHandle(read);
  return output;
}

struct JsonCount {
  std::string start;
  int64_t calls = 0;
};
// The gap's start and end are bucket bounds, while quiet_from and quiet_to are moments to the
// second whose difference is the time without a call.
struct JsonGap {
  std::string start, end;
  int64_t empty_buckets = 0;
  std::string quiet_from, quiet_to;
};
struct JsonReport {
  std::string bucket;
  std::vector<JsonCount> counts;
  std::vector<JsonGap> gaps;
};

// Returns the text between the quotes as it stands, without resolving escapes, or an empty string
// when the member is absent. The name goes into the pattern unescaped, so it must hold no regex
// metacharacters.
std::string StringMember(const std::string& line, const std::string& name) {
  std::smatch match;
  if (std::regex_search(line, match, std::regex("\"" + name + "\": \"([^\"]*)\""))) return match[1];
  return {};
}
// An absent member gives -1, which cannot be mistaken for a count of calls or buckets.
int64_t NumberMember(const std::string& line, const std::string& name) {
  std::smatch match;
  if (std::regex_search(line, match, std::regex("\"" + name + "\": (-?[0-9]+)")))
    return std::stoll(match[1]);
  return -1;
}

// The report as kavu-cli writes it: one member a line, one array item a line.
JsonReport ParseReport(const std::string& json) {
  JsonReport report;
  std::istringstream lines(json);
  std::string line, array;
  while (std::getline(lines, line)) {
    // Two spaces and a quote mark a top-level member. In a line starting with "bucket" the name
    // begins at index 3 and its closing quote is at 9, so 9 - 3 = 6 characters are taken. The name
    // is kept as the array that the following items belong to.
    if (line.rfind("  \"", 0) == 0) {
      array = line.substr(3, line.find('"', 3) - 3);
      if (array == "bucket") report.bucket = StringMember(line, "bucket");
      continue;
    }
    // Four spaces and a brace mark an array item; closing brackets and other lines are skipped.
    if (line.rfind("    {", 0) != 0) continue;
    if (array == "counts")
      report.counts.push_back({StringMember(line, "start"), NumberMember(line, "calls")});
    if (array == "gaps")
      report.gaps.push_back({StringMember(line, "start"), StringMember(line, "end"),
                             NumberMember(line, "empty_buckets"), StringMember(line, "quiet_from"),
                             StringMember(line, "quiet_to")});
  }
  return report;
}

int64_t SecondOf(const std::string& moment) {  // "2024-03-04 18:16:06"
  // The first ten characters are the date and the time starts after the space at index 10, so the
  // text must be at least 11 characters long. A moment that does not parse gives -1.
  return CallStartSecond(moment.substr(0, 10), moment.substr(11)).value_or(-1);
}

// The picture's pixels read back from a PNG file, as 0x00RRGGBB.
struct Pixels {
  UINT width = 0, height = 0;
  std::vector<uint32_t> rgb;
  uint32_t at(int x, int y) const {
    // Rows lie one after another from the top. The mask drops the fourth byte, which the 32-bit
    // BGR format leaves undefined, so that colours can be compared exactly.
    return rgb[static_cast<size_t>(y) * width + static_cast<size_t>(x)] & 0xFFFFFF;
  }
};

// A failure at any step returns an empty Pixels, whose zero width then fails the caller's size
// check.
Pixels ReadPng(const std::string& path) {
  Pixels pixels;
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  IWICImagingFactory* factory = nullptr;
  IWICBitmapDecoder* decoder = nullptr;
  IWICBitmapFrameDecode* frame = nullptr;
  IWICFormatConverter* converter = nullptr;
  const std::wstring wide = WideFromUtf8(path);
  GUID format{};
  // Each step uses what the one before it produced, so the chain stops at the first failure. The
  // container format is checked too: a picture in another format under a .png name does not pass.
  if (SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                 IID_IWICImagingFactory, reinterpret_cast<void**>(&factory))) &&
      SUCCEEDED(factory->CreateDecoderFromFilename(wide.c_str(), nullptr, GENERIC_READ,
                                                   WICDecodeMetadataCacheOnDemand, &decoder)) &&
      SUCCEEDED(decoder->GetContainerFormat(&format)) && format == GUID_ContainerFormatPng &&
      SUCCEEDED(decoder->GetFrame(0, &frame)) &&
      SUCCEEDED(factory->CreateFormatConverter(&converter)) &&
      SUCCEEDED(converter->Initialize(frame, GUID_WICPixelFormat32bppBGR, WICBitmapDitherTypeNone,
                                      nullptr, 0, WICBitmapPaletteTypeCustom)) &&
      SUCCEEDED(converter->GetSize(&pixels.width, &pixels.height))) {
    pixels.rgb.resize(static_cast<size_t>(pixels.width) * pixels.height);
    // Four bytes a pixel make every row a multiple of four bytes, so the stride is exactly the
    // width times four and rows need no padding.
    if (FAILED(converter->CopyPixels(nullptr, pixels.width * 4,
                                     static_cast<UINT>(pixels.rgb.size() * 4),
                                     reinterpret_cast<BYTE*>(pixels.rgb.data()))))
      pixels = {};
  }
  // Released before CoUninitialize, as the objects must not outlive COM on this thread. Those that
  // the chain never reached are still null.
  for (IUnknown* held : std::initializer_list<IUnknown*>{converter, frame, decoder, factory})
    if (held) held->Release();
  CoUninitialize();
  return pixels;
}

constexpr uint32_t kBar = 0x285AAA;  // RGB(40, 90, 170)
constexpr uint32_t kGap = 0xFAD2D2;  // RGB(250, 210, 210)

// The height of the bar that stands on the plot's floor at column x.
int BarHeightAt(const Pixels& pixels, int x, int floor) {
  // floor is the row just below the plot, so the count starts at floor - 1 and goes up while the
  // colour matches exactly. With floor 300 and bar pixels in rows 290 to 299 the height is 10.
  int height = 0;
  while (floor - 1 - height >= 0 && pixels.at(x, floor - 1 - height) == kBar) ++height;
  return height;
}

class TrafficVsCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gen::GenerationStats stats;
    const std::vector<uint8_t> bytes = gen::GenerateBillingBytes(
        {gen::GenerationRequest::Limit::kRecords, 3000, 1}, &stats, gen::TimeGap{1500, 5});
    input_ = dir_.Write("gap.ICAMA", fixture::Bytes(bytes.begin(), bytes.end()));
    // The console reads the very file that the page draws below, so both results describe the same
    // bytes.
    cli_ = ParseReport(RunCli(L"traffic --format json \"" + WideFromUtf8(input_) + L"\""));
    // A fatal failure in SetUp keeps the test body from running, so a report that could not be
    // obtained is not compared as an empty one. The second check also covers the later use of
    // gaps.front().
    ASSERT_FALSE(cli_.counts.empty()) << "kavu-cli.exe gave no report";
    ASSERT_FALSE(cli_.gaps.empty());

    page_ = std::make_unique<TrafficPage>(host(), RECT{0, 0, 600, 400}, POINT{0, 0},
                                          [this] { return input_; });
    page_->FileNameChanged();
    SendMessageW(page_->draw_button(), BM_CLICK, 0, 0);
  }
  // The host window is shared and stays, so the page has to leave it before the next test puts its
  // own there.
  void TearDown() override { page_.reset(); }

  // Created on the first call and kept for later tests. STATIC is a system window class, so
  // nothing has to be registered.
  static HWND host() {
    static const HWND window = CreateWindowExW(0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW, 0, 0,
                                               640, 440, nullptr, nullptr, nullptr, nullptr);
    return window;
  }

  TempDir dir_;
  std::string input_;
  JsonReport cli_;
  std::unique_ptr<TrafficPage> page_;
};

TEST_F(TrafficVsCliTest, BarsAndGapRowsAreTheConsolesBucketsAndGaps) {
  const TrafficChart& chart = page_->chart();
  ASSERT_EQ(chart.bar_count(), static_cast<int>(cli_.counts.size()));
  for (int i = 0; i < chart.bar_count(); ++i) {
    const JsonCount& count = cli_.counts[static_cast<size_t>(i)];
    const std::string tip = chart.BarToolTip(i);
    // Compared over the length of the console's start only, because the tooltip goes on with the
    // bucket's end, its count and its seconds.
    EXPECT_EQ(tip.substr(0, count.start.size()), count.start) << i;
    // The text around the number pins it down: a count of 2 looks for ": 2 calls,", which is not
    // found in ": 12 calls,".
    EXPECT_NE(
        tip.find(": " + std::to_string(count.calls) + (count.calls == 1 ? " call," : " calls,")),
        std::string::npos)
        << tip;
  }
  const auto rows = static_cast<size_t>(SendMessageW(page_->gaps(), LB_GETCOUNT, 0, 0));
  ASSERT_EQ(rows, cli_.gaps.size() + 1);  // and the longest time without a call
  for (size_t i = 0; i < cli_.gaps.size(); ++i) {
    const JsonGap& gap = cli_.gaps[i];
    wchar_t text[512] = {};
    SendMessageW(page_->gaps(), LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    // The row leaves out the end's date when the gap ends on the day it starts: "2024-03-04 13:45"
    // becomes "13:45". Otherwise the end is shown in full.
    const std::string end =
        gap.end.substr(0, 10) == gap.start.substr(0, 10) ? gap.end.substr(11) : gap.end;
    // The time without a call comes from the quiet moments, not from the buckets: 09:30:00 to
    // 13:45:00 is 15300 seconds, or 4:15:00, although just 254 whole minutes in between are empty.
    EXPECT_EQ(Utf8FromWide(text),
              gap.start + "\n  to " + end + " (" + std::to_string(gap.empty_buckets) + " x " +
                  cli_.bucket + ")\n  no call for " +
                  FormatLength(SecondOf(gap.quiet_to) - SecondOf(gap.quiet_from)));
  }
}

TEST_F(TrafficVsCliTest, TheSavedPictureShowsEachCountAsABarOfItsHeight) {
  const std::string picture = dir_.path("traffic.png");
  page_->set_save_name_chooser([&](HWND) { return std::optional<std::string>(picture); });
  ASSERT_TRUE(IsWindowEnabled(page_->save_button()));
  SendMessageW(page_->save_button(), BM_CLICK, 0, 0);
  wchar_t summary[1024] = {};
  GetWindowTextW(page_->summary(), summary, 1024);
  // The success message comes first, so that a failed save shows up here with its reason before
  // the file is read.
  EXPECT_EQ(Utf8FromWide(summary), "Picture saved to " + picture);

  const Pixels pixels = ReadPng(picture);
  ASSERT_EQ(pixels.width, static_cast<UINT>(kTrafficPictureSize.cx));
  ASSERT_EQ(pixels.height, static_cast<UINT>(kTrafficPictureSize.cy));
  // Where the bars stand, from the chart's layout at the picture's size; their heights are
  // read from the picture alone.
  const chart::ChartLayout layout =
      chart::LayOutChart(ScanTraffic(input_), kTrafficPictureSize.cx, kTrafficPictureSize.cy);
  ASSERT_EQ(layout.bars.size(), cli_.counts.size());
  const int floor = layout.plot.end_y();
  // The middle column keeps clear of the bar's edges and of its neighbours.
  const auto middle = [&layout](size_t i) {
    return layout.bars[i].left + layout.bars[i].width / 2;
  };
  int64_t most = 0;
  for (const JsonCount& count : cli_.counts) most = std::max(most, count.calls);
  int tallest = 0;
  // Several buckets may share the highest count, and the tallest of their bars sets the scale for
  // the comparison below.
  for (size_t i = 0; i < cli_.counts.size(); ++i)
    if (cli_.counts[i].calls == most)
      tallest = std::max(tallest, BarHeightAt(pixels, middle(i), floor));
  ASSERT_GT(tallest, layout.plot.height / 2);  // the scale's top is less than twice the most
  for (size_t i = 0; i < cli_.counts.size(); ++i) {
    SCOPED_TRACE(cli_.counts[i].start);
    // Heights are in proportion to counts: if 8 calls stand 200 pixels high, 3 calls should stand
    // 75. The tolerance of one pixel allows for rounding to whole rows. An empty bucket has to
    // measure about 0, as the gap's shade is not the bar's colour.
    const double expected =
        static_cast<double>(cli_.counts[i].calls) * tallest / static_cast<double>(most);
    EXPECT_NEAR(BarHeightAt(pixels, middle(i), floor), expected, 1.0);
  }
  // Inside the gap the plot is shaded from its top to its floor.
  const JsonGap& gap = cli_.gaps.front();
  // The report lists empty buckets too, so the gap's first bucket is found by its start text. Were
  // it not, the index would equal the size and the next check would stop the test.
  const auto gap_index = static_cast<size_t>(
      std::find_if(cli_.counts.begin(), cli_.counts.end(),
                   [&](const JsonCount& count) { return count.start == gap.start; }) -
      cli_.counts.begin());
  ASSERT_LT(gap_index, cli_.counts.size());
  EXPECT_EQ(pixels.at(middle(gap_index), layout.plot.top + 1), kGap);
  // The row just above the floor is where a bar would begin, so the gap's shade here also shows
  // that no bar was drawn.
  EXPECT_EQ(pixels.at(middle(gap_index), floor - 1), kGap);
}

}  // namespace
}  // namespace kavu::win32
