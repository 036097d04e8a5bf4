// The native window as it opens and under the user's hands: its title, texts, boxes and size
// at the display's DPI, the messages of a missing output name or selection, a drive that
// cannot be read, Browse, the update link, the status line shortened in the middle, files
// dropped onto it, the clicks that reach it during a run, and the Traffic tab.
#include <windows.h>
// windows.h first: the common controls' header builds on it.
#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/utf8_path.h"
#include "interaction/interaction_services.h"
#include "ui/form/form_lookup.h"
#include "ui/form/frm_kavu_form.h"
#include "tests/win32/window_driver.h"
#include "tests/win32/window_fixture.h"
#include "ui/win32/window_text.h"

namespace kavu::win32::test {
namespace {

bool Checked(WindowDriver& driver, int slot) {
  return SendMessageW(driver.Find("chkOpt_" + std::to_string(slot)), BM_GETCHECK, 0, 0) ==
         BST_CHECKED;
}

TEST(WindowStart, TitleTextsAndOptionsAtStart) {
  InputFolder work;
  WindowDriver driver(work.path());
  EXPECT_EQ(WindowText(driver.window().hwnd()), "Kavu [2.2] - ORVAN");
  EXPECT_EQ(driver.Text("Label20"), "2.2");
  EXPECT_EQ(driver.Text("txtOF"), "C:\\kavu.txt");
  EXPECT_EQ(driver.Text("txtAfile"), "IA.ICAMA");
  EXPECT_EQ(driver.Text("lblCurFile"), "");
  for (int slot = 0; slot < 20; ++slot)
    EXPECT_EQ(Checked(driver, slot), (slot >= 1 && slot <= 8) || slot == 11) << slot;
  EXPECT_EQ(SendMessageW(driver.Find("SSTab1"), TCM_GETCURSEL, 0, 0), 0);
  EXPECT_TRUE(IsWindowVisible(driver.Find("cmdGO")));
  EXPECT_FALSE(IsWindowVisible(driver.Find("Command2")));
  EXPECT_EQ(SendMessageW(driver.Find("pbr1"), PBM_GETRANGE, FALSE, 0), kExtractionBarMax);
  EXPECT_EQ(SendMessageW(driver.Find("pbrAna"), PBM_GETRANGE, FALSE, 0), kAnalysisBarMax);
  for (int cell = 0; cell < kReportCellCount; ++cell)
    EXPECT_EQ(driver.Text("lblRpt_" + std::to_string(cell)), "") << cell;
  // The lists show the start folder, whose drive is chosen.
  EXPECT_EQ(driver.window().files().path(), work.path());
  EXPECT_EQ(SendMessageW(driver.Find("Drive1"), CB_GETCURSEL, 0, 0), 0);
  EXPECT_NE(GetClassLongPtrW(driver.window().hwnd(), GCLP_HICON), 0);
}

// kavu.exe carries its icon, its manifest (common controls 6, per-monitor DPI awareness) and
// a version resource of the project's version.
TEST(WindowStart, TheProgramCarriesItsIconManifestAndVersion) {
  const std::wstring exe = WideFromUtf8(KAVU_EXE_PATH);
  HMODULE program = LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(program, nullptr);
  EXPECT_NE(FindResourceW(program, MAKEINTRESOURCEW(101), RT_GROUP_ICON), nullptr);
  HRSRC manifest = FindResourceW(program, MAKEINTRESOURCEW(1), RT_MANIFEST);
  ASSERT_NE(manifest, nullptr);
  const std::string text(static_cast<const char*>(LockResource(LoadResource(program, manifest))),
                         SizeofResource(program, manifest));
  EXPECT_NE(text.find("Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""), std::string::npos);
  EXPECT_NE(text.find("PerMonitorV2"), std::string::npos);
  FreeLibrary(program);

  std::string version(GetFileVersionInfoSizeW(exe.c_str(), nullptr), '\0');
  ASSERT_FALSE(version.empty());
  ASSERT_TRUE(GetFileVersionInfoW(exe.c_str(), 0, static_cast<DWORD>(version.size()), version.data()));
  wchar_t* value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(version.data(), L"\\StringFileInfo\\040904B0\\ProductVersion",
                             reinterpret_cast<void**>(&value), &length));
  EXPECT_EQ(std::wstring(value), L"2.2");
  ASSERT_TRUE(VerQueryValueW(version.data(), L"\\StringFileInfo\\040904B0\\OriginalFilename",
                             reinterpret_cast<void**>(&value), &length));
  EXPECT_EQ(std::wstring(value), L"kavu.exe");
}

// The client area and each control's box are the form's twips at the window's DPI.
TEST(WindowStart, BoxesAreTheFormsTwipsAtTheWindowsDpi) {
  InputFolder work;
  WindowDriver driver(work.path());
  const int dpi = driver.window().dpi();
  RECT client{};
  GetClientRect(driver.window().hwnd(), &client);
  EXPECT_EQ(client.right, form::TwipsToPixels(8505, dpi));
  EXPECT_EQ(client.bottom, form::TwipsToPixels(5865, dpi));
  RECT tabs{};
  GetWindowRect(driver.Find("SSTab1"), &tabs);
  MapWindowPoints(HWND_DESKTOP, driver.window().hwnd(), reinterpret_cast<POINT*>(&tabs), 2);
  for (const char* name : {"cmdGO", "txtOF", "chkOpt_0", "File1", "pbr1"}) {
    const form::Control* spec = form::FindControl(form::FrmKavuForm(), name);
    const form::Box box = form::BoxOnPage(form::FrmKavuForm(), *spec);
    RECT shown{};
    GetWindowRect(driver.Find(name), &shown);
    MapWindowPoints(HWND_DESKTOP, driver.window().hwnd(), reinterpret_cast<POINT*>(&shown), 2);
    EXPECT_EQ(shown.left - tabs.left, form::TwipsToPixels(box.left, dpi)) << name;
    EXPECT_EQ(shown.top - tabs.top, form::TwipsToPixels(box.top, dpi)) << name;
    EXPECT_EQ(shown.right - shown.left,
              form::TwipsToPixels(box.right(), dpi) - form::TwipsToPixels(box.left, dpi))
        << name;
  }
  // Within the screen's work area.
  RECT window{};
  GetWindowRect(driver.window().hwnd(), &window);
  RECT work_area{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work_area, 0);
  EXPECT_GE(window.left, work_area.left);
  EXPECT_GE(window.top, work_area.top);
}

// Moved to a display of another density, the window and its controls take that density's
// pixels for the same twips, and the window stays on the screen. (Densities whose window fits
// the test's screen.)
TEST(WindowStart, AChangeOfDpiScalesTheBoxes) {
  InputFolder work;
  WindowDriver driver(work.path());
  for (int dpi : {120, 144, 96}) {
    RECT suggested = {-4000, -4000, -3000, -3000};  // off the screen
    SendMessageW(driver.window().hwnd(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                 reinterpret_cast<LPARAM>(&suggested));
    RECT client{};
    GetClientRect(driver.window().hwnd(), &client);
    EXPECT_EQ(client.right, form::TwipsToPixels(8505, dpi)) << dpi;
    EXPECT_EQ(client.bottom, form::TwipsToPixels(5865, dpi)) << dpi;
    RECT button{};
    GetClientRect(driver.Find("cmdGO"), &button);
    EXPECT_EQ(button.right, form::TwipsToPixels(2640 + 1335, dpi) - form::TwipsToPixels(2640, dpi))
        << dpi;
    RECT window{};
    GetWindowRect(driver.window().hwnd(), &window);
    RECT work_area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work_area, 0);
    EXPECT_GE(window.left, work_area.left) << dpi;
    EXPECT_GE(window.top, work_area.top) << dpi;
  }
}

TEST(WindowMessages, ExtractWithoutASelectedFile) {
  InputFolder work;
  work.Write("IA.ICAMA", Calls(1, 3));
  WindowDriver driver(work.path());
  driver.SetText("txtOF", work.Path("out.txt"));
  driver.Click("cmdGO");
  ASSERT_EQ(driver.boxes().size(), 1u);
  EXPECT_EQ(driver.boxes()[0].text,
            "Please Select Atleast one file in the File List Box to Proceed");
  EXPECT_EQ(driver.boxes()[0].title, "KAVU");
  EXPECT_EQ(driver.boxes()[0].icon, "critical");
  EXPECT_EQ(driver.boxes()[0].buttons, std::vector<int>{IDOK});
  EXPECT_FALSE(Exists(work.Path("out.txt")));
}

// A drive that cannot be read is named in capitals, and the list moves to its second entry,
// whose root the folder list then shows.
TEST(WindowMessages, ADriveThatCannotBeRead) {
  InputFolder work;
  WindowDriver driver(work.path(), {{"q:\\", false}, {"C:\\", true}});
  driver.ChooseDrive(0);
  ASSERT_EQ(driver.boxes().size(), 1u);
  EXPECT_EQ(driver.boxes()[0].text, "Drive Q:\\ is Not Accessible");
  EXPECT_EQ(driver.boxes()[0].title, "KAVU");
  EXPECT_EQ(driver.boxes()[0].icon, "critical");
  EXPECT_EQ(SendMessageW(driver.Find("Drive1"), CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(driver.window().folders().path(), "C:\\");
  EXPECT_EQ(driver.window().files().path(), "C:\\");
}

TEST(WindowFolders, OpeningAFolderEntryShowsItsFiles) {
  InputFolder work;
  work.MakeFolder("sub");
  work.Write("sub\\inner.ICAMA", Calls(1, 2));
  WindowDriver driver(work.path());
  // The way from the root, then the subfolder "sub" as the last entry.
  const int entries = static_cast<int>(SendMessageW(driver.Find("Dir1"), LB_GETCOUNT, 0, 0));
  driver.OpenFolderEntry(entries - 1);
  EXPECT_EQ(driver.window().folders().path(), work.Path("sub"));
  EXPECT_EQ(driver.window().files().names(), std::vector<std::string>{"inner.ICAMA"});
  driver.OpenFolderEntry(entries - 2);  // back up to the folder above
  EXPECT_EQ(driver.window().folders().path(), work.path());
}

// Browse keeps the last confirmed name: a cancel at first use empties the field.
TEST(WindowAnalyser, BrowseAndTheUpdateLink) {
  InputFolder work;
  WindowDriver driver(work.path());
  driver.SelectTab(1);
  driver.QueueChosenFiles({std::nullopt, work.Path("a.ICAMA"), std::nullopt});
  driver.Click("Command3");
  EXPECT_EQ(driver.Text("txtAfile"), "");
  driver.Click("Command3");
  EXPECT_EQ(driver.Text("txtAfile"), work.Path("a.ICAMA"));
  driver.SetText("txtAfile", "typed");
  driver.Click("Command3");
  EXPECT_EQ(driver.Text("txtAfile"), work.Path("a.ICAMA"));
  EXPECT_EQ(driver.dialog_start_names(), (std::vector<std::string>{"", "", work.Path("a.ICAMA")}));

  driver.SelectTab(2);
  NMHDR click{driver.Find("lblUpdate"), static_cast<UINT_PTR>(GetDlgCtrlID(driver.Find("lblUpdate"))),
              static_cast<UINT>(NM_CLICK)};
  SendMessageW(GetParent(click.hwndFrom), WM_NOTIFY, click.idFrom, reinterpret_cast<LPARAM>(&click));
  EXPECT_EQ(driver.opened_urls(), std::vector<std::string>{KAVU_UPDATE_PAGE_ADDRESS});
}

// The analysis through the window fills the ten cells as kavu-cli analyse reports them.
TEST(WindowAnalyser, TheReportCells) {
  InputFolder work;
  const std::string input = work.Write("IA.ICAMA", Calls(5, 40));
  WindowDriver driver(work.path());
  driver.SelectTab(1);
  driver.SetText("txtAfile", input);
  driver.Click("Command2");
  EXPECT_EQ(driver.Text("lblRpt_0"), "   30-09-2008");
  EXPECT_EQ(driver.Text("lblRpt_1"), "   14:00:05");
  EXPECT_EQ(driver.Text("lblRpt_3"), "   1005");
  EXPECT_EQ(driver.Text("lblRpt_5"), "   14:00:44");
  EXPECT_EQ(driver.Text("lblRpt_7"), "   1044");
  EXPECT_EQ(driver.Text("lblRpt_8"), "   40");
  EXPECT_EQ(SendMessageW(driver.Find("pbrAna"), PBM_GETPOS, 0, 0), 0);
}

TEST(WindowStatusLine, ALongPathIsShortenedInTheMiddleWithTheWholeInItsTooltip) {
  InputFolder work;
  const std::string deep = work.MakeFolder(std::string(60, 'd') + "\\" + std::string(60, 'e'));
  const std::string input = work.Write(deep.substr(work.path().size() + 1) + "\\last.ICAMA", Calls(1, 2));
  WindowDriver driver(deep);
  std::wstring shown, tip;
  driver.set_on_box([&](const ShownBox&) {
    shown = WideFromUtf8(driver.Text("lblCurFile"));
    tip = driver.window().status().tip();
  });
  driver.SelectFiles({"last.ICAMA"});
  driver.SetText("txtOF", work.Path("out.txt"));
  driver.Click("cmdGO");
  const std::wstring full = WideFromUtf8("Processing File  " + input);
  EXPECT_EQ(tip, full);
  ASSERT_NE(shown.find(L'\u2026'), std::wstring::npos);
  EXPECT_EQ(shown.substr(0, 10), full.substr(0, 10));
  EXPECT_EQ(shown.substr(shown.size() - 10), full.substr(full.size() - 10));

  // A short one shows whole, without a tooltip.
  InputFolder nearby;
  nearby.Write("x", Calls(1, 1));
  WindowDriver other(nearby.path());
  other.set_on_box([&](const ShownBox&) { tip = other.window().status().tip(); });
  other.SelectFiles({"x"});
  other.SetText("txtOF", nearby.Path("o"));
  other.Click("cmdGO");
  EXPECT_EQ(tip, L"");
}

TEST(WindowDrop, FilesDroppedOntoTheFileListAndTheAnalysersName) {
  InputFolder work;
  work.MakeFolder("drop");
  const std::string a = work.Write("drop\\a.ICAMA", Calls(1, 2));
  work.Write("drop\\b.ICAMA", Calls(1, 2));
  const std::string c = work.Write("drop\\c.ICAMA", Calls(1, 2));
  WindowDriver driver(work.path());
  driver.DropFiles("File1", {c, a});
  EXPECT_EQ(driver.window().files().path(), work.Path("drop"));
  EXPECT_EQ(driver.window().files().SelectedFileNames(),
            (std::vector<std::string>{"a.ICAMA", "c.ICAMA"}));
  driver.DropFiles("txtAfile", {c});
  EXPECT_EQ(driver.Text("txtAfile"), c);
}

// During a run: a second Extract and Analyse are ignored, Cancel answered No lets it go on.
TEST(WindowDuringRun, ClicksThatReachTheRun) {
  InputFolder work;
  work.Write("IA.ICAMA", Calls(1, 60));
  WindowDriver driver(work.path());
  driver.SelectTab(1);
  driver.SetText("txtAfile", work.Path("IA.ICAMA"));
  driver.SelectTab(0);
  driver.SelectFiles({"IA.ICAMA"});
  driver.SetText("txtOF", work.Path("out.txt"));
  driver.ClickAtPump("cmdGO", 5);
  driver.ClickAtPump("Command2", 10);
  driver.ClickAtPump("cmdEND", 20);
  driver.QueueButtons({IDNO, IDOK});
  driver.Click("cmdGO");
  ASSERT_EQ(driver.boxes().size(), 2u);
  EXPECT_EQ(driver.boxes()[0].text, "Do you Want to Terminate Extraction");
  EXPECT_EQ(driver.boxes()[1].text, "60 Records Have Been Written from 1 File");
  EXPECT_EQ(driver.Text("lblRpt_8"), "");  // no analysis ran
  EXPECT_EQ(driver.program_ends(), 0);
}

// The Traffic tab follows the Analyser's name: Draw scans that file, a new name discards the
// picture.
TEST(WindowTraffic, DrawsTheAnalysersFile) {
  InputFolder work;
  const std::string input = work.Write("IA.ICAMA", Calls(1, 90));
  WindowDriver driver(work.path());
  driver.SelectTab(1);
  driver.SetText("txtAfile", input);
  driver.SelectTab(3);
  EXPECT_TRUE(IsWindowVisible(driver.Find("cmdDraw")));
  EXPECT_NE(driver.Text("lblTrafficFile").find("IA.ICAMA"), std::string::npos);
  driver.Click("cmdDraw");
  EXPECT_NE(driver.Text("lblTrafficSummary"), "");
  EXPECT_TRUE(IsWindowEnabled(driver.Find("cmdSavePng")));
  driver.SetText("txtAfile", work.Path("other"));
  EXPECT_FALSE(IsWindowEnabled(driver.Find("cmdSavePng")));
}

}  // namespace
}  // namespace kavu::win32::test
