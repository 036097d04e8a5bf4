/*
 * Builds the main window, connects its controls to the program core, and turns window messages
 * into calls on that core and on the drive, folder and file lists. Construction has a fixed order:
 * the window, its controls, the services that point at those controls, the program that uses the
 * services, and last the lists' contents. Messages already arrive meanwhile, so some handlers test
 * whether services_ or program_ exists yet. Dispatch tries the window's own keys, then dialog
 * navigation, then the window procedure. The services pump messages through the same Dispatch, so
 * a handler can be entered while an earlier one is still running.
 */
#include "ui/win32/frm_kavu.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>

#include "extract/parallel_decoder.h"
#include "files/utf8_path.h"
#include "ui/form/drive_message.h"
#include "ui/form/form_lookup.h"
#include "ui/form/frm_kavu_form.h"
#include "ui/win32/folder_entries.h"
#include "ui/win32/resource_ids.h"
#include "ui/win32/window_text.h"

namespace kavu::win32 {

namespace {

constexpr wchar_t kWindowClass[] = L"KavuMainWindow";
// There is no sizing border, so the user cannot resize the window; SizeForDpi sets its size. The
// same style must go to AdjustWindowRectExForDpi, or the computed frame would not match the
// window. WS_CLIPCHILDREN keeps the window's background from being painted over its children.
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr UINT kFilesDropped = WM_APP + 1;  // wparam: the control, lparam: the HDROP

#ifndef KAVU_UPDATE_PAGE_ADDRESS
#error "KAVU_UPDATE_PAGE_ADDRESS names the update page"
#endif

// Files dropped onto a control reach the window.
LRESULT CALLBACK DropTarget(HWND control, UINT message, WPARAM wparam, LPARAM lparam,
                            UINT_PTR, DWORD_PTR) {
  // The control sits on a page, so the message goes to the root window instead of the parent.
  // SendMessageW returns after the handler has finished, and that handler releases the HDROP.
  if (message == WM_DROPFILES)  // wparam: the HDROP
    return SendMessageW(GetAncestor(control, GA_ROOT), kFilesDropped,
                        reinterpret_cast<WPARAM>(control), static_cast<LPARAM>(wparam));
  return DefSubclassProc(control, message, wparam, lparam);
}

void AcceptDroppedFiles(HWND control) {
  DragAcceptFiles(control, TRUE);
  SetWindowSubclass(control, DropTarget, 1, 0);
}

std::vector<std::string> DroppedFiles(HDROP drop) {
  std::vector<std::string> names;
  // The index 0xFFFFFFFF asks for the number of files instead of a name.
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    // With no buffer the call returns the length without the terminator, so one is added for it.
    // The second call returns the characters copied, again without the terminator, and the resize
    // cuts it off: a name of 8 characters gets a buffer of 9 and ends as 8.
    std::wstring name(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
    name.resize(DragQueryFileW(drop, i, name.data(), static_cast<UINT>(name.size())));
    names.push_back(Utf8FromWide(name));
  }
  // Frees the memory the system holds for the drop; the handle is invalid from here on.
  DragFinish(drop);
  return names;
}

// folder and name of a path: "C:\A\b.txt" gives "C:\A" and "b.txt".
std::pair<std::string, std::string> SplitPath(const std::string& path) {
  const size_t cut = path.find_last_of("\\/");
  if (cut == std::string::npos) return {"", path};
  std::string folder = path.substr(0, cut);
  // A bare "C:" would mean the current folder of that drive, not its root, so "C:\b.txt" gives
  // "C:\" and "b.txt".
  if (folder.size() == 2 && folder[1] == ':') folder += '\\';
  return {folder, path.substr(cut + 1)};
}

HWND MakeTooltips(HWND owner) {
  HWND tips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                              WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  // Setting a maximum width, here in pixels, is what lets a tooltip break its text into several
  // lines.
  SendMessageW(tips, TTM_SETMAXTIPWIDTH, 0, 600);
  return tips;
}

void AddTooltip(HWND tips, HWND control, const std::wstring& text) {
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  // The tool is named by its window handle, and the tooltip subclasses that control to see the
  // mouse itself, so no message loop has to relay mouse messages to it.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = GetParent(control);
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  tool.lpszText = const_cast<wchar_t*>(text.c_str());
  SendMessageW(tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void RegisterWindowClass(WNDPROC procedure) {
  // A static initialiser runs once per process, so a second window does not register the class
  // again. The procedure given at the first call is the one that stays.
  static const bool registered = [procedure] {
    WNDCLASSEXW type{};
    type.cbSize = sizeof type;
    type.lpfnWndProc = procedure;
    type.hInstance = GetModuleHandleW(nullptr);
    type.hIcon = LoadIconW(type.hInstance, MAKEINTRESOURCEW(kIconResource));
    type.hIconSm = type.hIcon;
    type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    type.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    type.lpszClassName = kWindowClass;
    return RegisterClassExW(&type) != 0;
  }();
  (void)registered;
}

}  // namespace

FrmKavu::FrmKavu(Desktop desktop) : desktop_(std::move(desktop)) {
  RegisterWindowClass(OwnedWindowProc<FrmKavu>);
  INITCOMMONCONTROLSEX classes{sizeof classes, ICC_TAB_CLASSES | ICC_PROGRESS_CLASS |
                                                    ICC_STANDARD_CLASSES | ICC_LINK_CLASS |
                                                    ICC_BAR_CLASSES};
  InitCommonControlsEx(&classes);
  // The returned handle is not needed: OwnedWindowProc stores it in hwnd_ at WM_NCCREATE, from the
  // object passed as the last argument. The size is zero until Build calls SizeForDpi.
  CreateWindowExW(WS_EX_CONTROLPARENT, kWindowClass, L"", kWindowStyle, CW_USEDEFAULT,
                  CW_USEDEFAULT, 0, 0, nullptr, nullptr, GetModuleHandleW(nullptr), this);
  Build();

  // These handles exist only after Build. The address of status_ stays good because the window
  // object can be neither copied nor moved.
  ServiceControls services;
  services.owner = hwnd_;
  services.extraction = Find("pbr1");
  services.analysis = Find("pbrAna");
  services.status = &status_;
  for (int cell = 0; cell < kReportCellCount; ++cell)
    services.report[static_cast<size_t>(cell)] = Find(form::ArrayName("lblRpt", cell));
  services_ = std::make_unique<WindowServices>(
      services,
      [this] {
        if (desktop_.before_pump) desktop_.before_pump();
        PumpMessages();
      },
      desktop_.end_process, desktop_.pump_interval,
      desktop_.calls_per_clock_read);
  // Declared after services_ in the class, program_ is destroyed before the services it was given.
  program_ = std::make_unique<Program>(*services_);
  program_->set_workers(DefaultWorkerCount());

  const std::string start_folder = NormalFolder(desktop_.start_folder());
  drives_.SetVolumes(desktop_.volumes(), start_folder);
  folders_.SetPath(start_folder);
  // Takes the path the folder list settled on, not start_folder, so that both lists name the same
  // folder.
  files_.SetPath(folders_.path());
  Load();
}

FrmKavu::~FrmKavu() {
  // With the pointer cleared, the messages DestroyWindow sends go to DefWindowProcW and no longer
  // to an object that is being destroyed.
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
  DestroyWindow(hwnd_);
}

void FrmKavu::Build() {
  controls_.Create(hwnd_);
  // The page box comes from the controls, so they are made first. The callback reads the name
  // field anew at each call and so gives its current text.
  traffic_ = std::make_unique<TrafficPage>(hwnd_, controls_.PageBox(), controls_.TabOrigin(),
                                           [this] { return WindowText(Find("txtAfile")); });
  controls_.HostPage(form::kTrafficPage, traffic_->hwnd());
  drives_ = DriveList(Find("Drive1"));
  folders_ = FolderList(Find("Dir1"));
  files_ = FileList(Find("File1"));
  option_tips_ = MakeTooltips(hwnd_);
  status_tip_ = MakeTooltips(hwnd_);
  for (const form::Control& control : form::FrmKavuForm())
    if (control.kind == form::Kind::kCheckBox && !control.tooltip.empty())
      AddTooltip(option_tips_, Find(control.name), WideFromUtf8(control.tooltip));
  status_ = StatusLine(Find("lblCurFile"), status_tip_);
  SetWindowTextUtf8(Find("txtOF"), form::DefaultOutputName({}));
  AcceptDroppedFiles(Find("File1"));
  AcceptDroppedFiles(Find("txtAfile"));
  // Comes last because it uses traffic_ and status_ without testing them.
  SizeForDpi(static_cast<int>(GetDpiForWindow(hwnd_)));
}

// Form Load: the title and the About tab's version.
void FrmKavu::Load() {
  SetWindowTextUtf8(hwnd_, form::WindowTitle());
  SetWindowTextUtf8(Find("Label20"), form::VersionText());
}

// The client area is the form's box at the window's DPI; the controls follow.
void FrmKavu::SizeForDpi(int dpi) {
  dpi_ = dpi;
  const form::Box box = form::FindControl(form::FrmKavuForm(), form::kWindowName)->box;
  RECT frame = {0, 0, form::TwipsToPixels(box.width, dpi), form::TwipsToPixels(box.height, dpi)};
  const SIZE client = {frame.right, frame.bottom};
  AdjustWindowRectExForDpi(&frame, kWindowStyle, FALSE, WS_EX_CONTROLPARENT, static_cast<UINT>(dpi));
  SetWindowPos(hwnd_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The frame the system draws may differ from the one computed (its metrics at another
  // DPI): the client area is what must be the form's size.
  RECT shown{}, outer{};
  GetClientRect(hwnd_, &shown);
  GetWindowRect(hwnd_, &outer);
  // Corrects the outer size by what the client area is off. If 600 pixels are wanted, the outer
  // width is 616 and the client area shows 598, the new outer width is 616 + 600 - 598 = 618.
  if (shown.right != client.cx || shown.bottom != client.cy)
    SetWindowPos(hwnd_, nullptr, 0, 0, outer.right - outer.left + client.cx - shown.right,
                 outer.bottom - outer.top + client.cy - shown.bottom,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  controls_.Place(dpi);
  // The page box and the font below are asked for after Place, so that they are those of the new
  // DPI.
  traffic_->Place(controls_.PageBox(), controls_.TabOrigin());
  SendMessageW(traffic_->hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(controls_.window_font()),
               TRUE);
  status_.ShowElided();
}

HWND FrmKavu::Find(std::string_view name) const {
  if (HWND control = controls_.Find(name)) return control;
  // Until Build has made the Traffic page, its control names give null like unknown ones.
  if (traffic_ == nullptr) return nullptr;
  const std::pair<std::string_view, HWND> page_controls[] = {
      {"lblTrafficFile", traffic_->file_label()}, {"cmdDraw", traffic_->draw_button()},
      {"cmdSavePng", traffic_->save_button()},    {"pbrTraffic", traffic_->progress()},
      {"lstGaps", traffic_->gaps()},              {"lblTrafficSummary", traffic_->summary()},
  };
  for (const auto& [named, control] : page_controls)
    if (named == name) return control;
  return nullptr;
}

void FrmKavu::Show(int how) {
  RECT box{};
  GetWindowRect(hwnd_, &box);
  HMONITOR monitor = MonitorFromWindow(hwnd_, MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoW(monitor, &info);
  const RECT& work = info.rcWork;
  const int width = box.right - box.left, height = box.bottom - box.top;
  // Moves the box by the distance from its present corner to the centred one. On a work area from
  // 0 to 1920, a window 600 wide gets its left edge at 660. It is placed before ShowWindow, so it
  // does not appear elsewhere first.
  OffsetRect(&box, work.left + (work.right - work.left - width) / 2 - box.left,
             work.top + (work.bottom - work.top - height) / 2 - box.top);
  KeepOnScreen(box);
  ShowWindow(hwnd_, how);
  UpdateWindow(hwnd_);
}

// Moves the window to box, shifted where needed so that its top left part lies within the
// work area of the screen it is on.
void FrmKavu::KeepOnScreen(RECT box) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoW(MonitorFromRect(&box, MONITOR_DEFAULTTONEAREST), &info);
  const RECT& work = info.rcWork;
  const int width = box.right - box.left, height = box.bottom - box.top;
  // The work area's left and top edges are applied last, so they win when the window is larger
  // than the screen. With a work area from 0 to 1080, a height of 1200 and a top of 50, min gives
  // -120 and max brings it back to 0, which keeps the title bar in reach.
  const int left = std::max(std::min(box.left, work.right - width), work.left);
  const int top = std::max(std::min(box.top, work.bottom - height), work.top);
  SetWindowPos(hwnd_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void FrmKavu::Dispatch(MSG& message) {
  // Must come before IsDialogMessageW, which would take Return and Tab for its own navigation.
  // When that call returns true it has already processed the message, which must not be dispatched
  // again.
  if (HandleKey(message)) return;
  if (IsDialogMessageW(hwnd_, &message)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

void FrmKavu::PumpMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // PeekMessageW has removed the quit message, so it is posted again for the outer message
      // loop to end on.
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    Dispatch(message);
  }
}

// The keys the dialog navigation does not give: F5 lists the folders and files again, Return
// clicks the focused button (in the output name: Extract) and opens the focused folder, and
// Ctrl+Tab moves between the tabs.
bool FrmKavu::HandleKey(const MSG& message) {
  if (message.message != WM_KEYDOWN) return false;
  if (message.hwnd != hwnd_ && !IsChild(hwnd_, message.hwnd)) return false;
  HWND focus = GetFocus();
  switch (message.wParam) {
    case VK_F5:
      RefreshLists();
      return true;
    case VK_RETURN: {
      const form::Control* spec = controls_.Describe(focus);
      // Returning false hands the key on to the dialog navigation.
      if (spec == nullptr) return false;
      if (spec->kind == form::Kind::kCommandButton) {
        Click(focus);
        return true;
      }
      if (spec->name == "txtOF") {
        Click(Find("cmdGO"));
        return true;
      }
      if (spec->kind == form::Kind::kFolderList) {
        OnFolderActivated();
        return true;
      }
      return false;
    }
    case VK_TAB: {
      if ((GetKeyState(VK_CONTROL) & 0x8000) == 0) return false;
      HWND tabs = Find(form::kTabControlName);
      const int count = controls_.page_count();
      // Going back is written as count - 1 steps forward, so the remainder is never taken of a
      // negative number: with four pages, from page 0, (0 + 3) % 4 is page 3.
      const int step = (GetKeyState(VK_SHIFT) & 0x8000) ? count - 1 : 1;
      const int next = (static_cast<int>(SendMessageW(tabs, TCM_GETCURSEL, 0, 0)) + step) % count;
      SendMessageW(tabs, TCM_SETCURSEL, static_cast<WPARAM>(next), 0);
      // TCM_SETCURSEL sends no TCN_SELCHANGE, so the page has to be switched here.
      ShowPage(next);
      return true;
    }
    default:
      return false;
  }
}

void FrmKavu::Click(HWND button) { SendMessageW(button, BM_CLICK, 0, 0); }

LRESULT FrmKavu::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      OnCommand(LOWORD(wparam), HIWORD(wparam), reinterpret_cast<HWND>(lparam));
      return 0;
    case WM_NOTIFY:
      OnNotify(*reinterpret_cast<const NMHDR*>(lparam));
      return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      return reinterpret_cast<LRESULT>(
          controls_.Colour(reinterpret_cast<HDC>(wparam), reinterpret_cast<HWND>(lparam)));
    case WM_DRAWITEM:
      controls_.DrawLine(*reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
      return TRUE;
    case WM_ACTIVATE:
      // Coming back to the window picks up changes made to the folders elsewhere. The break lets
      // DefWindowProcW do its own part, which sets the keyboard focus.
      if (LOWORD(wparam) != WA_INACTIVE) RefreshLists();
      break;
    case WM_DPICHANGED:
      OnDpiChanged(HIWORD(wparam), *reinterpret_cast<const RECT*>(lparam));
      return 0;
    case kFilesDropped:
      OnFilesDropped(reinterpret_cast<HWND>(wparam), reinterpret_cast<HDROP>(lparam));
      return 0;
    case WM_CLOSE:  // Form Unload: ends the program, closing every file first
      // The message does not go on to DefWindowProcW, which would destroy the window; ending is
      // left to the program.
      program_->EndProgram();
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd_, message, wparam, lparam);
}

// After a command (a run, an analysis, a question answered) the bars and the status line show
// the values it left. (The controls' first commands come while the window is built, before
// its services.)
void FrmKavu::OnCommand(int id, int code, HWND control) {
  RunCommand(id, code, control);
  if (services_) services_->ShowPendingValues();
}

void FrmKavu::RunCommand(int id, int code, HWND control) {
  const form::Control* spec = controls_.Describe(control);
  // The dialog navigation sends IDOK (1) for Return and IDCANCEL (2) for Escape; both lie below
  // the first control's identifier and are dropped here.
  if (spec == nullptr || id < kFirstControlId) return;
  const std::string_view name = spec->name;
  if (code == BN_CLICKED) {
    if (name == "cmdGO") return OnExtractClicked();
    if (name == "cmdEND") return OnCancelClicked();
    if (name == "Command2") return OnAnalyseClicked();
    if (name == "Command3") return OnBrowseClicked();
  }
  // Notification codes are numbered per control class and overlap, so each is tested together with
  // the control's name.
  if (name == "Drive1" && code == CBN_SELCHANGE) return OnDriveChanged();
  if (name == "txtAfile" && code == EN_CHANGE) return traffic_->FileNameChanged();
  if (name == "Dir1" && code == LBN_DBLCLK) return OnFolderActivated();
}

void FrmKavu::OnNotify(const NMHDR& header) {
  const form::Control* spec = controls_.Describe(header.hwndFrom);
  if (spec == nullptr) return;
  if (spec->kind == form::Kind::kTabControl && header.code == TCN_SELCHANGE)
    ShowPage(static_cast<int>(SendMessageW(header.hwndFrom, TCM_GETCURSEL, 0, 0)));
  if (spec->name == "lblUpdate" && (header.code == NM_CLICK || header.code == NM_RETURN))
    OnUpdateClicked();
}

void FrmKavu::ShowPage(int index) {
  for (int page = 0; page < controls_.page_count(); ++page)
    ShowWindow(controls_.page(page), page == index ? SW_SHOW : SW_HIDE);
}

void FrmKavu::RefreshLists() {
  // Activation can come before the program exists, and during a run the lists are left as they
  // are.
  if (program_ == nullptr || program_->run_in_progress()) return;
  if (folders_.Refresh())
    files_.SetPath(folders_.path());
  else
    files_.Refresh();
}

void FrmKavu::ShowFolder(const std::string& folder) {
  drives_.ChooseDriveOf(folder);
  if (folders_.SetPath(folder)) files_.SetPath(folders_.path());
}

// A drive that cannot be read is refused, and the list moves to its second entry, whose
// drive is then taken as if chosen (once: the second entry refused too stays chosen).
void FrmKavu::OnDriveChanged() {
  if (drives_.index() < 0) return;
  if (!drives_.CurrentIsAccessible()) {
    services_->ShowMessage(form::DriveNotAccessibleMessage(drives_.current().root),
                           MessageStyle::kCritical, {});
    // The call is made directly because a combo box sends no CBN_SELCHANGE for a selection set by
    // message. The test on the index ends the recursion at the second entry.
    if (drives_.count() > 1 && drives_.index() != 1) {
      drives_.Choose(1);
      OnDriveChanged();
    }
    return;
  }
  if (folders_.SetPath(drives_.current().root)) files_.SetPath(folders_.path());
}

void FrmKavu::OnFolderActivated() {
  const std::string folder = folders_.CurrentFolder();
  if (!folder.empty() && folders_.SetPath(folder)) files_.SetPath(folders_.path());
}

PrintOptionStates FrmKavu::OptionStates() const {
  PrintOptionStates states{};
  for (size_t slot = 0; slot < states.size(); ++slot) {
    // The slot number is the control's index in its array, so slot 3 reads chkOpt_3.
    switch (SendMessageW(Find(form::ArrayName("chkOpt", static_cast<int>(slot))), BM_GETCHECK, 0, 0)) {
      case BST_CHECKED:
        states[slot] = CheckState::kChecked;
        break;
      case BST_INDETERMINATE:
        states[slot] = CheckState::kGrayed;
        break;
      default:
        states[slot] = CheckState::kUnchecked;
        break;
    }
  }
  return states;
}

void FrmKavu::OnExtractClicked() {
  const std::string folder = WithTrailingSeparator(files_.path());
  std::vector<std::string> inputs;
  for (const std::string& name : files_.SelectedFileNames()) inputs.push_back(folder + name);
  // Name, options and paths are collected before the call, so changes made to the controls while
  // messages are pumped do not reach this run.
  const ExtractStart start =
      program_->ExtractClicked(WindowText(Find("txtOF")), OptionStates(), inputs);
  if (start == ExtractStart::kNoOutputName) SetFocus(Find("txtOF"));
  if (start == ExtractStart::kRan) RefreshLists();  // the output file may be in the list
}

void FrmKavu::OnCancelClicked() { program_->CancelClicked(); }

void FrmKavu::OnAnalyseClicked() { program_->AnalyseClicked(WindowText(Find("txtAfile"))); }

// The dialog keeps its file name between uses and changes it only on a confirmed choice.
void FrmKavu::OnBrowseClicked() {
  // A cancelled dialog gives no value. The field is then still set to the last confirmed name,
  // which is empty before the first choice.
  if (std::optional<std::string> chosen = desktop_.open_file(hwnd_, dialog_name_))
    dialog_name_ = *chosen;
  SetWindowTextUtf8(Find("txtAfile"), dialog_name_);
}

void FrmKavu::OnUpdateClicked() { desktop_.open_url(hwnd_, KAVU_UPDATE_PAGE_ADDRESS); }

// Files dropped onto the file list: their folder is shown and they are selected (those in the
// folder of the first); onto the Analyser's name field: the first one is named there.
void FrmKavu::OnFilesDropped(HWND target, HDROP drop) {
  // Read before the checks below because this also releases the drop, even when it is then
  // ignored.
  const std::vector<std::string> dropped = DroppedFiles(drop);
  if (dropped.empty() || program_->run_in_progress()) return;
  if (target == Find("txtAfile")) {
    SetWindowTextUtf8(target, dropped.front());
    return;
  }
  const std::string folder = NormalFolder(SplitPath(dropped.front()).first);
  std::vector<std::string> names;
  for (const std::string& path : dropped) {
    const auto [in, name] = SplitPath(path);
    // Both sides go through NormalFolder so that they compare in one form. Dropping C:\A\x.txt,
    // C:\A\y.txt and C:\B\z.txt shows C:\A and selects x.txt and y.txt.
    if (NormalFolder(in) == folder) names.push_back(name);
  }
  // The folder must be shown first, since Select works on the names of the folder listed.
  ShowFolder(folder);
  files_.Select(names);
}

void FrmKavu::OnDpiChanged(int dpi, const RECT& suggested) {
  // The suggested box settles the position; SizeForDpi then sets the exact size without moving the
  // window.
  KeepOnScreen(suggested);
  SizeForDpi(dpi);
}

}  // namespace kavu::win32
