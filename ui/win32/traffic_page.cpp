/*
 * Scans the named file and shows the result as a chart, a list of gaps and a summary line. Draw
 * clears the old result, scans on the window's own thread and lets messages through from the
 * scan's progress callback, so other handlers, even the destructor, can run in the middle of it.
 * scanning_ keeps a second scan from starting, name_changed_while_scanning_ drops a report that is
 * out of date, and alive_ tells Draw that the page is gone. The controls must exist before fonts
 * and boxes are applied to them.
 */
#include "ui/win32/traffic_page.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <chrono>
#include <span>
#include <string_view>
#include <vector>

#include "files/utf8_path.h"
#include "ui/chart/traffic_texts.h"
#include "ui/form/form_lookup.h"
#include "ui/form/frm_kavu_form.h"
#include "ui/win32/display_frame.h"
#include "ui/win32/png_writer.h"

namespace kavu::win32 {

namespace {

constexpr wchar_t kClassName[] = L"KavuTrafficPage";
constexpr int kProgressMax = 300;

enum ControlId : int {
  kIdFile = 1,
  kIdDraw,
  kIdSave,
  kIdProgress,
  kIdChart,
  kIdGapsCaption,
  kIdGaps,
  kIdSummary,
};

void RegisterPageClass(WNDPROC procedure) {
  static const bool registered = [procedure] {
    WNDCLASSEXW type{};
    type.cbSize = sizeof type;
    type.lpfnWndProc = procedure;
    type.hInstance = GetModuleHandleW(nullptr);
    type.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    type.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    type.lpszClassName = kClassName;
    return RegisterClassExW(&type) != 0;
  }();
  (void)registered;
}

void SetText(HWND control, const std::string& text) {
  SetWindowTextW(control, WideFromUtf8(text).c_str());
}

std::optional<std::string> AskSaveName(HWND owner) {
  // The zeros end the suggested name, which is copied in without a terminator. The dialog reads
  // its suggestion from this buffer and writes the chosen path back into it.
  std::vector<wchar_t> name(32768, L'\0');
  const std::wstring suggested = L"traffic.png";
  std::copy(suggested.begin(), suggested.end(), name.begin());
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  // A label and its pattern, each ended by a null; the literal's own terminator is the second null
  // that ends the list.
  dialog.lpstrFilter = L"PNG pictures (*.png)\0*.png\0";
  dialog.lpstrFile = name.data();
  dialog.nMaxFile = static_cast<DWORD>(name.size());
  dialog.lpstrTitle = L"Save the traffic picture";
  dialog.lpstrDefExt = L"png";
  // OFN_NOCHANGEDIR puts the current directory back after the user has browsed, so that a relative
  // input file name keeps its meaning.
  dialog.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
  if (!GetSaveFileNameW(&dialog)) return std::nullopt;
  return Utf8FromWide(name.data());
}

// Lets the window's messages through while a scan runs; stops once the page is gone (a
// WM_QUIT met here is posted again for the window's own message loop).
void PumpMessages(const std::shared_ptr<bool>& alive) {
  MSG message;
  // The flag is tested before each message because the one just dispatched may have destroyed the
  // page. The null window takes messages for every window of the thread, so the main window is
  // served too.
  while (*alive && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

}  // namespace

TrafficPage::TrafficPage(HWND parent, const RECT& page_box, POINT tab_origin,
                         FileNameSource file_name)
    : tab_origin_(tab_origin), file_name_(std::move(file_name)), choose_save_name_(AskSaveName) {
  RegisterPageClass(OwnedWindowProc<TrafficPage>);
  CreateWindowExW(WS_EX_CONTROLPARENT, kClassName, L"", WS_CHILD | WS_CLIPCHILDREN, page_box.left,
                  page_box.top, page_box.right - page_box.left, page_box.bottom - page_box.top,
                  parent, nullptr, GetModuleHandleW(nullptr), this);
  // SetFont uses chart_ and the other handles, and LayOut walks boxes_, so the controls come
  // first.
  CreateControls();
  SetFont(reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
  LayOut();
  ShowFileName();
}

TrafficPage::~TrafficPage() {
  *alive_ = false;
  // The chart goes while its parent window still exists, so its own destructor takes down its
  // window and tooltip.
  chart_.reset();
  if (IsWindow(hwnd_)) {
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
  if (bold_font_) DeleteObject(bold_font_);
}

// Each control as the form's table describes it: its caption, its box and its place in the
// Tab order (the order of creation).
void TrafficPage::CreateControls() {
  const std::span<const form::Control> table = form::FrmKavuForm();
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  // A name that the table lacks still gives a control, but without caption, tab stop or entry in
  // boxes_, so LayOut leaves it at its first size of 0 by 0.
  const auto make = [&](std::string_view name, const wchar_t* type, DWORD style, int id,
                        DWORD extended = 0) {
    const form::Control* control = form::FindControl(table, name);
    const std::wstring caption = control ? WideFromUtf8(control->caption) : std::wstring();
    if (control && control->tab_stop != form::kNoTabStop) style |= WS_TABSTOP;
    const HWND made = CreateWindowExW(
        extended, type, caption.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, hwnd_,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    if (control) boxes_.push_back({made, form::BoxOnPage(table, *control)});
    return made;
  };
  lbl_file_ = make("lblTrafficFile", WC_STATICW,
                   SS_LEFT | SS_CENTERIMAGE | SS_PATHELLIPSIS | SS_NOPREFIX, kIdFile);
  cmd_draw_ = make("cmdDraw", WC_BUTTONW, BS_PUSHBUTTON, kIdDraw);
  cmd_save_ = make("cmdSavePng", WC_BUTTONW, BS_PUSHBUTTON, kIdSave);
  // There is nothing to save yet; Show enables the button once a report has buckets.
  EnableWindow(cmd_save_, FALSE);
  pbr_traffic_ = make("pbrTraffic", PROGRESS_CLASSW, PBS_SMOOTH, kIdProgress);
  SendMessageW(pbr_traffic_, PBM_SETRANGE32, 0, kProgressMax);
  SendMessageW(pbr_traffic_, PBM_SETPOS, 0, 0);
  chart_ = std::make_unique<TrafficChart>(hwnd_, kIdChart);
  // The chart makes its own window, so its box is entered here and not by make.
  if (const form::Control* chart = form::FindControl(table, "chtTraffic"))
    boxes_.push_back({chart_->hwnd(), form::BoxOnPage(table, *chart)});
  lbl_gaps_ = make("lblGaps", WC_STATICW, SS_LEFT | SS_NOPREFIX, kIdGapsCaption);
  // With entries of variable height the list box asks for each height as the entry is added.
  // LBS_HASSTRINGS makes it keep the texts, which the measuring, the drawing and SetFont read
  // back.
  lst_gaps_ =
      make("lstGaps", WC_LISTBOXW,
           WS_VSCROLL | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY,
           kIdGaps, WS_EX_CLIENTEDGE);
  lbl_summary_ =
      make("lblTrafficSummary", WC_STATICW, SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS, kIdSummary);
}

void TrafficPage::Place(const RECT& page_box, POINT tab_origin) {
  tab_origin_ = tab_origin;
  MoveWindow(hwnd_, page_box.left, page_box.top, page_box.right - page_box.left,
             page_box.bottom - page_box.top, IsWindowVisible(hwnd_));
  LayOut();
}

// Each control at its box of the form (twips from the tab control's corner) at the parent's
// DPI; repainted only where the page shows.
void TrafficPage::LayOut() {
  const BOOL repaint = IsWindowVisible(hwnd_);
  const int dpi = static_cast<int>(GetDpiForWindow(GetParent(hwnd_)));
  RECT page{};
  GetWindowRect(hwnd_, &page);
  MapWindowPoints(HWND_DESKTOP, GetParent(hwnd_), reinterpret_cast<POINT*>(&page), 2);
  // The boxes count from the tab control's corner, but MoveWindow counts from the page's. With the
  // tab control at (10, 10) and the page at (14, 36), dx is -4 and dy -26, so a control 30 pixels
  // below the tab control's top lies at y 4 in the page.
  const int dx = tab_origin_.x - page.left, dy = tab_origin_.y - page.top;
  for (const auto& [control, box] : boxes_) {
    const int left = form::TwipsToPixels(box.left, dpi), top = form::TwipsToPixels(box.top, dpi);
    // The size is the difference of two converted edges, so rounding opens no gap between controls
    // whose boxes touch.
    MoveWindow(control, dx + left, dy + top, form::TwipsToPixels(box.right(), dpi) - left,
               form::TwipsToPixels(box.bottom(), dpi) - top, repaint);
  }
}

void TrafficPage::SetFont(HFONT font) {
  font_ = font;
  if (bold_font_) DeleteObject(bold_font_);
  LOGFONTW look{};
  GetObjectW(font, sizeof look, &look);
  look.lfWeight = FW_BOLD;
  bold_font_ = CreateFontIndirectW(&look);
  const BOOL repaint = IsWindowVisible(hwnd_);
  for (HWND control : {lbl_file_, cmd_draw_, cmd_save_, chart_->hwnd(), lst_gaps_, lbl_summary_})
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), repaint);
  SendMessageW(lbl_gaps_, WM_SETFONT, reinterpret_cast<WPARAM>(bold_font_), repaint);
  // The entries' heights follow the font.
  std::vector<std::string> entries;
  const int count = static_cast<int>(SendMessageW(lst_gaps_, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    const auto length = SendMessageW(lst_gaps_, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
    // LB_GETTEXTLEN does not count the terminating null that LB_GETTEXT writes, hence one
    // character more here and the cut afterwards.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    SendMessageW(lst_gaps_, LB_GETTEXT, static_cast<WPARAM>(i),
                 reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    entries.push_back(Utf8FromWide(text));
  }
  // Taking the entries out and adding them again makes the list box measure each one anew, now
  // with the new font_.
  SendMessageW(lst_gaps_, LB_RESETCONTENT, 0, 0);
  for (const std::string& entry : entries) AddGapEntry(entry);
}

void TrafficPage::AddGapEntry(const std::string& text) {
  SendMessageW(lst_gaps_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WideFromUtf8(text).c_str()));
}

void TrafficPage::FileNameChanged() {
  ShowFileName();
  Discard();
}

void TrafficPage::ShowFileName() { SetText(lbl_file_, "File: " + file_name_()); }

void TrafficPage::SetSummary(const std::string& text) { SetText(lbl_summary_, text); }

void TrafficPage::Discard() {
  // Draw calls this before it sets scanning_, so its own clearing does not count as a change of
  // name. A call that arrives during the scan does, and marks the coming report as out of date.
  if (scanning_) name_changed_while_scanning_ = true;
  chart_->Clear();
  SendMessageW(lst_gaps_, LB_RESETCONTENT, 0, 0);
  SetSummary("");
  EnableWindow(cmd_save_, FALSE);
}

void TrafficPage::Draw() {
  if (scanning_) return;  // the scan that runs draws when it is done
  Discard();
  scanning_ = true;
  name_changed_while_scanning_ = false;
  EnableWindow(cmd_draw_, FALSE);
  SetSummary("Reading the file ...");
  UpdateWindow(hwnd_);
  // A copy on the stack keeps the flag readable after the page and its own pointer are destroyed.
  const std::shared_ptr<bool> alive = alive_;
  // The bar takes a new position and the messages are let through at most once per frame of
  // the display: the scan reports many more steps than the display can show.
  const auto frame = DisplayFrame(hwnd_);
  auto last_shown = std::chrono::steady_clock::time_point{};
  const auto progress = [this, alive, frame, &last_shown](int64_t position, int64_t size) {
    // The callback cannot stop the scan: once the page is gone the scan runs on to its end, but no
    // longer touches this or pumps messages.
    if (!*alive) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - last_shown < frame) return;
    last_shown = now;
    // At position 501 of 1000 the bar stands at 300 * 500 / 1000 = 150. The minimum keeps it
    // within the range, and an empty file skips the division by zero.
    if (size > 0)
      SendMessageW(pbr_traffic_, PBM_SETPOS,
                   static_cast<WPARAM>(kProgressMax * std::min(position - 1, size) / size), 0);
    PumpMessages(alive);
  };
  // The name is read once, here; a change while the scan runs does not reach it and only sets
  // name_changed_while_scanning_.
  const TrafficReport report = ScanTraffic(file_name_(), {}, progress);
  if (!*alive) return;  // the page was destroyed while the scan ran
  scanning_ = false;
  EnableWindow(cmd_draw_, TRUE);
  SendMessageW(pbr_traffic_, PBM_SETPOS, 0, 0);
  // The report belongs to the earlier name, so it is dropped; the chart and the list were already
  // cleared by the Discard that set the flag.
  if (name_changed_while_scanning_) {
    SetSummary("");
    return;
  }
  Show(report);
}

// Adds to the gap list without emptying it, so it relies on the Discard at the start of Draw. For
// a file that cannot be opened only the summary changes, and Save stays disabled.
void TrafficPage::Show(const TrafficReport& report) {
  SetSummary(chart::TrafficSummary(report));
  if (report.ending == TrafficEnding::kCannotOpen) return;
  chart_->SetReport(report);
  for (const std::string& entry : chart::GapListEntries(report)) AddGapEntry(entry);
  EnableWindow(cmd_save_, !report.counts.empty());
}

void TrafficPage::Save() {
  // A modal dialog disables its owner, so the top-level window is passed: the whole window is
  // blocked while the user chooses, not the page alone.
  const std::optional<std::string> name = choose_save_name_(GetAncestor(hwnd_, GA_ROOT));
  if (!name) return;
  const HBITMAP picture = chart_->Picture(kTrafficPictureSize);
  // A null picture skips WritePng and ends in the same message as a failed write.
  const bool written = picture && WritePng(*name, picture);
  if (picture) DeleteObject(picture);
  SetSummary((written ? "Picture saved to " : "Cannot write the picture to ") + *name);
}

void TrafficPage::Command(int id, int code) {
  // The gap list has LBS_NOTIFY and sends its notifications through WM_COMMAND as well; only
  // clicks go further.
  if (code != BN_CLICKED) return;
  if (id == kIdDraw) Draw();
  if (id == kIdSave) Save();
}

// An entry's height: its lines, wrapped at the list's width as they are drawn.
void TrafficPage::MeasureGapEntry(MEASUREITEMSTRUCT& item) const {
  const auto length = SendMessageW(lst_gaps_, LB_GETTEXTLEN, item.itemID, 0);
  // Without a text the height already in item stands.
  if (length == LB_ERR) return;
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  SendMessageW(lst_gaps_, LB_GETTEXT, item.itemID, reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  RECT client{};
  GetClientRect(lst_gaps_, &client);
  // Four pixels narrower than the list, while DrawGapEntry gives up only two, at the left: in a
  // list 200 wide the text is measured at 196 and drawn at 198, so it wraps into no more lines
  // than were measured. At least 1 keeps the width positive while the list has no size.
  RECT box{0, 0, std::max(1L, client.right - 4), 0};
  const HDC dc = GetDC(lst_gaps_);
  const HGDIOBJ old = SelectObject(dc, font_);
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box,
            DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(dc, old);
  ReleaseDC(lst_gaps_, dc);
  // Three lines of 16 pixels give 50: one pixel above the text, where DrawGapEntry starts it, and
  // one below. A list box entry can be at most 255 pixels high, so a longer text is cut off.
  item.itemHeight = static_cast<UINT>(std::min(255L, box.bottom + 2));
}

void TrafficPage::DrawGapEntry(const DRAWITEMSTRUCT& item) const {
  // An empty list box sends -1 when it gets the focus; there is no entry to draw then.
  if (item.itemID == static_cast<UINT>(-1)) return;
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  FillRect(item.hDC, &item.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  const auto length = SendMessageW(lst_gaps_, LB_GETTEXTLEN, item.itemID, 0);
  // LB_ERR is -1; raised to 0 it gives an empty text instead of a huge size.
  std::wstring text(static_cast<size_t>(std::max<LRESULT>(length, 0)) + 1, L'\0');
  SendMessageW(lst_gaps_, LB_GETTEXT, item.itemID, reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(std::max<LRESULT>(length, 0)));
  RECT box = item.rcItem;
  box.left += 2;
  box.top += 1;
  SetBkMode(item.hDC, TRANSPARENT);
  SetTextColor(item.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  DrawTextW(item.hDC, text.c_str(), static_cast<int>(text.size()), &box,
            DT_WORDBREAK | DT_NOPREFIX);
  // DrawFocusRect inverts the pixels under its frame, so it has to follow the fill and the text.
  if (item.itemState & ODS_FOCUS) DrawFocusRect(item.hDC, &item.rcItem);
}

LRESULT TrafficPage::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      Command(LOWORD(wparam), HIWORD(wparam));
      return 0;
    case WM_SETFONT:
      SetFont(reinterpret_cast<HFONT>(wparam));
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font_);
    case WM_MEASUREITEM:
      // For both owner-draw messages wparam is the control's ID, and TRUE reports the message as
      // handled.
      if (wparam == kIdGaps) {
        MeasureGapEntry(*reinterpret_cast<MEASUREITEMSTRUCT*>(lparam));
        return TRUE;
      }
      break;
    case WM_DRAWITEM:
      if (wparam == kIdGaps) {
        DrawGapEntry(*reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
        return TRUE;
      }
      break;
    case WM_CTLCOLORSTATIC:
      // The labels' text is drawn without a background of its own, over the same colour as the
      // page. The brush belongs to the system and is not deleted.
      SetBkMode(reinterpret_cast<HDC>(wparam), TRANSPARENT);
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    case WM_DPICHANGED_AFTERPARENT:
      LayOut();
      return 0;
  }
  return DefWindowProcW(hwnd_, message, wparam, lparam);
}

}  // namespace kavu::win32
