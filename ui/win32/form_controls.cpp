/*
 * Builds the window's controls from the form table and keeps them sized, fonted and coloured.
 * Create makes the tab control, its pages and their controls, and records each in by_name_ and
 * by_window_, through which the other methods get from a name to a window and from a window to its
 * table row. Place must follow Create, since the controls are made with empty boxes; it can run
 * again for another dpi. Colour and DrawLine supply brushes and drawing for the messages that the
 * pages pass up to the window.
 */
#include "ui/win32/form_controls.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

#include "files/utf8_path.h"
#include "interaction/interaction_services.h"
#include "ui/form/form_lookup.h"
#include "ui/form/frm_kavu_form.h"
#include "ui/win32/resource_ids.h"

namespace kavu::win32 {

namespace {

using form::Control;
using form::Kind;

constexpr wchar_t kPageClass[] = L"KavuTabPage";
// The window's font: the system's message face at the size the boxes were measured with.
constexpr double kWindowPoints = 9.0;
constexpr int kDropDownRows = 10;

std::wstring Wide(std::string_view text) { return WideFromUtf8(text); }

COLORREF ColourRef(form::Rgb rgb) { return RGB(rgb.red, rgb.green, rgb.blue); }

// A page passes its controls' notifications on to the window, which handles them all.
LRESULT CALLBACK PageProcedure(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_DRAWITEM:
      // The window's answer must go back to the sender: for the WM_CTLCOLOR messages it is the
      // brush that the control paints its background with.
      return SendMessageW(GetParent(page), message, wparam, lparam);
    default:
      return DefWindowProcW(page, message, wparam, lparam);
  }
}

void RegisterPageClass() {
  // The static initialiser registers the class once per process, since registering the same name
  // again would fail.
  static const bool registered = [] {
    WNDCLASSEXW type{};
    type.cbSize = sizeof type;
    type.lpfnWndProc = PageProcedure;
    type.hInstance = GetModuleHandleW(nullptr);
    type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    type.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    type.lpszClassName = kPageClass;
    return RegisterClassExW(&type) != 0;
  }();
  (void)registered;
}

// What CreateWindowExW needs for one kind of control; a null type means that no window is made for
// it.
struct Made {
  const wchar_t* type;
  DWORD style;
  DWORD extended_style;
};

bool IsOnFrame10(const Control& control) { return control.parent == "Frame10"; }

Made HowToMake(const Control& control) {
  constexpr DWORD kChild = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
  const DWORD tab = control.tab_stop != form::kNoTabStop ? WS_TABSTOP : 0;
  switch (control.kind) {
    case Kind::kGroupBox:
      return {WC_BUTTONW, kChild | BS_GROUPBOX, 0};
    case Kind::kPanel:  // its edge shows also under the title that overlaps it
      return {WC_STATICW, (kChild & ~WS_CLIPSIBLINGS) | SS_ETCHEDFRAME, 0};
    case Kind::kLabel:
      // One line, centred in its box as the Qt window's layouts centre it; the About tab's
      // facts start at the top and wrap.
      return {WC_STATICW,
              kChild | SS_LEFT | SS_NOPREFIX | SS_NOTIFY | (IsOnFrame10(control) ? 0 : SS_CENTERIMAGE),
              0};
    case Kind::kTextBox:
      return {WC_EDITW, kChild | tab | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
    case Kind::kCommandButton:
      return {WC_BUTTONW, kChild | tab | BS_PUSHBUTTON, 0};
    case Kind::kCheckBox:
      return {WC_BUTTONW, kChild | tab | BS_AUTOCHECKBOX, 0};
    case Kind::kDriveList:
      return {WC_COMBOBOXW, kChild | tab | CBS_DROPDOWNLIST | WS_VSCROLL, 0};
    case Kind::kFolderList:
      return {WC_LISTBOXW, kChild | tab | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL,
              WS_EX_CLIENTEDGE};
    case Kind::kFileList:
      return {WC_LISTBOXW,
              kChild | tab | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_EXTENDEDSEL | WS_VSCROLL |
                  WS_HSCROLL,
              WS_EX_CLIENTEDGE};
    case Kind::kProgressBar:
      return {PROGRESS_CLASSW, kChild, 0};
    // Owner-drawn statics send WM_DRAWITEM to their page, which hands it to the window; DrawLine
    // does the painting.
    case Kind::kLine:
    case Kind::kRectangle:
      return {WC_STATICW, kChild | SS_OWNERDRAW, 0};
    case Kind::kPicture:
      return {WC_STATICW, kChild | SS_BITMAP | SS_REALSIZECONTROL, 0};
    case Kind::kLink:
      return {WC_LINK, kChild | tab, 0};
    default:
      return {nullptr, 0, 0};
  }
}

// The caption a control is made with: a link's text is marked up as one, a button's first
// letter is its Alt accelerator where no other button of its page starts with it.
std::wstring CaptionOf(const Control& control) {
  const std::wstring caption = Wide(control.caption);
  if (control.kind == Kind::kLink) return L"<a>" + caption + L"</a>";
  if (control.kind == Kind::kCommandButton && !caption.empty() && iswalpha(caption[0]))
    return L"&" + caption;
  return caption;
}

HFONT MakeFont(const std::wstring& face, double points, bool bold, int dpi) {
  LOGFONTW font{};
  // A negative height asks for the character height without the internal leading. At 96 dpi, 9
  // points give 9 * 96 / 72 = 12, so lfHeight is -12; adding 0.5 before the cast rounds to the
  // nearest pixel.
  font.lfHeight = -static_cast<LONG>(points * dpi / 72.0 + 0.5);
  font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfQuality = CLEARTYPE_QUALITY;
  // At most LF_FACESIZE - 1 characters are copied, and the zeroed structure supplies the
  // terminator.
  face.copy(font.lfFaceName, LF_FACESIZE - 1);
  return CreateFontIndirectW(&font);
}

int TextWidth(HDC dc, HFONT font, const std::wstring& text) {
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  // The font must be out of the device context again before FittingFont deletes it.
  SelectObject(dc, old);
  return size.cx;
}

// The largest size from points down, half a point at a time to the smallest the form
// allows, at which every text with its extra room fits its width.
struct Fitted {
  std::wstring text;
  int width;  // pixels
  int extra;  // pixels beside the text (a check box's box)
};

// The caller owns the font returned. With no texts the starting size is kept, and if nothing fits,
// the last size tried is returned, so a text may still be too wide.
HFONT FittingFont(const std::wstring& face, double points, bool bold, int dpi,
                  const std::vector<Fitted>& texts) {
  HDC dc = GetDC(nullptr);
  HFONT font = MakeFont(face, points, bold, dpi);
  const auto fits = [&] {
    return std::all_of(texts.begin(), texts.end(), [&](const Fitted& fitted) {
      return TextWidth(dc, font, fitted.text) + fitted.extra <= fitted.width;
    });
  };
  while (!fits() && points - 0.5 >= form::kSmallestPointSize) {
    points -= 0.5;
    DeleteObject(font);
    font = MakeFont(face, points, bold, dpi);
  }
  ReleaseDC(nullptr, dc);
  return font;
}

std::wstring MessageFace(int dpi) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0,
                                  static_cast<UINT>(dpi)))
    return L"Segoe UI";
  return metrics.lfMessageFont.lfFaceName;
}

int Pixels(int twips, int dpi) { return form::TwipsToPixels(twips, dpi); }

}  // namespace

// face_brush_ is not deleted because GetSysColorBrush returns a brush that the system owns.
FormControls::~FormControls() {
  DeleteFonts();
  if (picture_) DeleteObject(picture_);
  if (white_brush_) DeleteObject(white_brush_);
}

void FormControls::Create(HWND window) {
  RegisterPageClass();
  window_ = window;
  face_brush_ = GetSysColorBrush(COLOR_BTNFACE);
  white_brush_ = CreateSolidBrush(ColourRef(form::kWhite));
  const auto table = form::FrmKavuForm();
  for (size_t i = 0; i < table.size(); ++i) {
    const Control& control = table[i];
    if (control.kind == Kind::kWindow) continue;
    const Control* page = form::PageOf(table, control);
    if (page != nullptr && page->name == form::kTrafficPage && control.kind != Kind::kTabPage)
      continue;  // the Traffic page makes its own
    // The id is the control's row in the table plus kFirstControlId. Skipped rows use up their
    // numbers too, so an id leads straight back to its row.
    CreateControl(control, kFirstControlId + static_cast<int>(i));
  }
  OrderForTab();
  RaisePages();
  // Pages are created without WS_VISIBLE, so only the first one shows at the start. The table must
  // hold at least one page.
  ShowWindow(pages_.front(), SW_SHOW);
}

// A new child window goes under its elder siblings; the pages must lie over the tab control.
// Tab then goes round the page's controls and the tab control, as in one ring.
void FormControls::RaisePages() {
  // Each page goes to the top in turn, so going backwards leaves the first page topmost and the
  // pages in tab order.
  for (auto page = pages_.rbegin(); page != pages_.rend(); ++page)
    SetWindowPos(*page, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Rows must come in order: the tab control before its pages, as each page adds its tab to tabs_,
// and a page before its controls, as they look up their parent window by name.
void FormControls::CreateControl(const Control& control, int id) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  const auto menu = reinterpret_cast<HMENU>(static_cast<INT_PTR>(id));
  HWND made = nullptr;
  if (control.kind == Kind::kTabControl) {
    made = CreateWindowExW(0, WC_TABCONTROLW, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS,
                           0, 0, 0, 0, window_, menu, instance, nullptr);
    tabs_ = made;
  } else if (control.kind == Kind::kTabPage) {
    const std::wstring caption = Wide(control.caption);
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<wchar_t*>(caption.c_str());
    // The new tab's index is the number of pages so far, so tab i and pages_[i] belong together.
    SendMessageW(tabs_, TCM_INSERTITEMW, pages_.size(), reinterpret_cast<LPARAM>(&item));
    // WS_EX_CONTROLPARENT lets dialog keyboard navigation step into the page's own controls.
    made = CreateWindowExW(WS_EX_CONTROLPARENT, kPageClass, caption.c_str(),
                           WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0, window_, menu,
                           instance, nullptr);
    pages_.push_back(made);
  } else {
    const Made how = HowToMake(control);
    // Nothing is recorded in the maps either, so Find returns null for such a control and
    // OrderForTab passes over it.
    if (how.type == nullptr) return;  // a borderless group has no look of its own
    HWND page = Find(form::PageOf(form::FrmKavuForm(), control)->name);
    made = CreateWindowExW(how.extended_style, how.type, CaptionOf(control).c_str(), how.style, 0, 0,
                           0, 0, page, menu, instance, nullptr);
    if (control.kind == Kind::kCheckBox)
      SendMessageW(made, BM_SETCHECK, control.checked ? BST_CHECKED : BST_UNCHECKED, 0);
    if (control.kind == Kind::kProgressBar)
      SendMessageW(made, PBM_SETRANGE32, 0,
                   control.name == "pbrAna" ? kAnalysisBarMax : kExtractionBarMax);
  }
  by_name_[control.name] = made;
  // The map keeps the row's address, so the form's rows must outlive this object.
  by_window_[made] = &control;
}

// Tab visits the controls of a page in the table's order: they stand first among the page's
// children in that order; groups, panels and the rectangle go last, under what they hold.
void FormControls::OrderForTab() {
  const auto table = form::FrmKavuForm();
  for (std::string_view page : form::kPages) {
    HWND after = HWND_TOP;
    for (const Control* stop : form::TabOrder(table, page)) {
      HWND control = Find(stop->name);
      if (control == nullptr) continue;
      // Each control is put directly behind the previous one, starting from HWND_TOP, so the order
      // among siblings, which Tab follows, becomes the table's.
      SetWindowPos(control, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      after = control;
    }
  }
  for (const auto& [control, spec] : by_window_)
    if (spec->kind == Kind::kGroupBox || spec->kind == Kind::kPanel ||
        spec->kind == Kind::kRectangle)
      SetWindowPos(control, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Puts window in the place of a page made by Create, under the same name, table row and tab index.
// The page must exist, as spec is used unchecked, and window should be a child of window_, because
// Place moves it in that window's coordinates. Visibility is left alone.
void FormControls::HostPage(std::string_view page, HWND window) {
  HWND placeholder = Find(page);
  const Control* spec = Describe(placeholder);
  for (HWND& held : pages_)
    if (held == placeholder) held = window;
  // spec points at the table row and not into the map, so it stays valid after the erase.
  by_window_.erase(placeholder);
  DestroyWindow(placeholder);
  by_name_[spec->name] = window;
  by_window_[window] = spec;
  RaisePages();
}

HWND FormControls::Find(std::string_view name) const {
  const auto found = by_name_.find(name);
  return found == by_name_.end() ? nullptr : found->second;
}

const Control* FormControls::Describe(HWND control) const {
  const auto found = by_window_.find(control);
  return found == by_window_.end() ? nullptr : found->second;
}

// The area inside the tab control where pages go, in window_'s client coordinates. TCM_ADJUSTRECT
// takes off the tab row and borders, whose size depends on the tabs and their font.
RECT FormControls::PageBox() const {
  RECT box{};
  GetWindowRect(tabs_, &box);
  MapWindowPoints(HWND_DESKTOP, window_, reinterpret_cast<POINT*>(&box), 2);
  RECT display = {0, 0, box.right - box.left, box.bottom - box.top};
  SendMessageW(tabs_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
  OffsetRect(&display, box.left, box.top);
  return display;
}

POINT FormControls::TabOrigin() const {
  RECT box{};
  GetWindowRect(tabs_, &box);
  MapWindowPoints(HWND_DESKTOP, window_, reinterpret_cast<POINT*>(&box), 2);
  return {box.left, box.top};
}

void FormControls::Place(int dpi) {
  dpi_ = dpi;
  MakeFonts(dpi);
  // Before the window is first shown nothing is painted yet: the controls take their boxes
  // and fonts without repainting (under Wine each repaint asked is a round trip to the server).
  const BOOL repaint = IsWindowVisible(window_);
  const auto table = form::FrmKavuForm();
  const Control* tab_control = form::FindControl(table, form::kTabControlName);
  const form::Box tab_box = tab_control->box;
  MoveWindow(tabs_, Pixels(tab_box.left, dpi), Pixels(tab_box.top, dpi),
             Pixels(tab_box.right(), dpi) - Pixels(tab_box.left, dpi),
             Pixels(tab_box.bottom(), dpi) - Pixels(tab_box.top, dpi), repaint);
  // The font goes in before PageBox is asked, because it sets the height of the tab row and so the
  // top of the pages.
  SendMessageW(tabs_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), repaint);
  const RECT page_box = PageBox();
  const POINT origin = TabOrigin();
  for (HWND page : pages_)
    MoveWindow(page, page_box.left, page_box.top, page_box.right - page_box.left,
               page_box.bottom - page_box.top, repaint);
  for (const auto& [control, spec] : by_window_) {
    if (spec->kind == Kind::kTabControl || spec->kind == Kind::kTabPage) continue;
    const form::Box box = form::BoxOnPage(table, *spec);
    // Boxes are measured from the tab control's corner, but children are placed from the page's.
    // With the tab control at 10, the page at 14 and a box at 40, the control goes to 40 + 10 - 14
    // = 36.
    const int left = Pixels(box.left, dpi) + origin.x - page_box.left;
    const int top = Pixels(box.top, dpi) + origin.y - page_box.top;
    // Both edges are converted and then subtracted, so two boxes that share an edge in twips share
    // it in pixels too, without a gap or an overlap from rounding.
    const int width = Pixels(box.right(), dpi) - Pixels(box.left, dpi);
    int height = Pixels(box.bottom(), dpi) - Pixels(box.top, dpi);
    // A drop-down combo box's window height includes its opened list, so the table's height alone
    // would leave little or no room for the drives.
    if (spec->kind == Kind::kDriveList) height *= kDropDownRows;
    MoveWindow(control, left, top, width, height, repaint);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(*spec)), repaint);
    if (spec->kind == Kind::kPicture) {
      // The bitmap is loaded again at the new pixel size, and this object owns it, so the one from
      // the previous call is freed first.
      if (picture_) DeleteObject(picture_);
      picture_ = static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr),
                                                 MAKEINTRESOURCEW(kPictureResource), IMAGE_BITMAP,
                                                 width, height, LR_CREATEDIBSECTION));
      SendMessageW(control, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture_));
      // The box is set again so that the control ends at the table's size even if taking the image
      // resized it.
      MoveWindow(control, left, top, width, height, repaint);
    }
  }
}

void FormControls::MakeFonts(int dpi) {
  // The old fonts are gone after this, so the controls must be given the new ones, as Place does
  // straight afterwards.
  DeleteFonts();
  const std::wstring face = MessageFace(dpi);
  font_ = MakeFont(face, kWindowPoints, false, dpi);
  bold_font_ = MakeFont(face, kWindowPoints, true, dpi);
  const auto table = form::FrmKavuForm();
  std::vector<Fitted> options, title, link;
  // Room for a check box's square and the gap beside it, taken off the width that its text may
  // use.
  const int check_room = GetSystemMetricsForDpi(SM_CXMENUCHECK, static_cast<UINT>(dpi)) +
                         GetSystemMetricsForDpi(SM_CXEDGE, static_cast<UINT>(dpi)) * 3;
  for (const Control& control : table) {
    // Captions that may shrink are gathered into three groups, and each group gets one font, so
    // its longest text sets the size for all: the check boxes stay alike even when just one of
    // them is too wide.
    if (control.fit != form::TextFit::kShrinkFont) continue;
    const int width = Pixels(control.box.width, dpi);
    const Fitted fitted{Wide(control.caption), width, control.kind == Kind::kCheckBox ? check_room : 0};
    if (control.kind == Kind::kCheckBox)
      options.push_back(fitted);
    else if (control.kind == Kind::kLink)
      link.push_back(fitted);
    else
      title.push_back(fitted);
  }
  const Control* label13 = form::FindControl(table, "Label13");
  options_font_ = FittingFont(face, kWindowPoints, false, dpi, options);
  link_font_ = FittingFont(face, kWindowPoints, false, dpi, link);
  title_font_ = FittingFont(Wide(label13->font.face), label13->font.points, label13->font.bold, dpi,
                            title);
}

void FormControls::DeleteFonts() {
  for (HFONT* font : {&font_, &bold_font_, &title_font_, &options_font_, &link_font_}) {
    // Clearing each handle lets this run again, from MakeFonts or the destructor, without deleting
    // a font twice.
    if (*font) DeleteObject(*font);
    *font = nullptr;
  }
}

HFONT FormControls::FontOf(const Control& control) const {
  // A typeface named in the table wins over the fit rule. Of the other controls that shrink, check
  // boxes take options_font_ and the rest link_font_.
  if (!control.font.face.empty()) return title_font_;
  if (control.fit == form::TextFit::kShrinkFont)
    return control.kind == Kind::kCheckBox ? options_font_ : link_font_;
  return control.font.bold ? bold_font_ : font_;
}

// A label whose caption never changes is drawn over what lies under it (the title overlaps
// the facts' panel); one the program writes to is drawn on its own background, so that a new
// text covers the old.
HBRUSH FormControls::Colour(HDC dc, HWND control) const {
  // The brush returned belongs to this object or the system, so the caller must not delete it. A
  // window without a table row gets the plain dialog colours.
  const Control* spec = Describe(control);
  if (spec != nullptr && spec->kind == Kind::kLabel && !spec->caption.empty() &&
      !spec->background) {
    SetBkMode(dc, TRANSPARENT);
    if (spec->text_colour) SetTextColor(dc, ColourRef(*spec->text_colour));
    return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  }
  const bool white = spec != nullptr && spec->background.has_value();
  // The text's background must match the brush, or the letters would stand in boxes of another
  // colour. white_brush_ serves whatever background the table names, so the two agree when that
  // colour is white.
  SetBkColor(dc, white ? ColourRef(*spec->background) : GetSysColor(COLOR_BTNFACE));
  if (spec != nullptr && spec->text_colour) SetTextColor(dc, ColourRef(*spec->text_colour));
  return white ? white_brush_ : face_brush_;
}

void FormControls::DrawLine(const DRAWITEMSTRUCT& item) const {
  const Control* spec = Describe(item.hwndItem);
  if (spec == nullptr) return;
  // The whole box is cleared first, the inside of a rectangle included; OrderForTab keeps
  // rectangles beneath the controls they surround.
  FillRect(item.hDC, &item.rcItem, face_brush_);
  HBRUSH grey = CreateSolidBrush(ColourRef(spec->text_colour.value_or(form::kLightGrey)));
  RECT box = item.rcItem;
  if (spec->kind == Kind::kRectangle) {
    FrameRect(item.hDC, &box, grey);
  } else if (box.right - box.left >= box.bottom - box.top) {  // a horizontal line
    // The line is one pixel thick in the middle of the box: top 0 and bottom 5 give rows 2 to 3,
    // with the end not painted.
    box.top = (box.top + box.bottom) / 2;
    box.bottom = box.top + 1;
    FillRect(item.hDC, &box, grey);
  } else {
    box.left = (box.left + box.right) / 2;
    box.right = box.left + 1;
    FillRect(item.hDC, &box, grey);
  }
  DeleteObject(grey);
}

}  // namespace kavu::win32
