// FormControls: the controls of frmKavu's form table (ui/form) made as the system's own
// controls: the tab control, one page window per tab, and on each page its controls, placed
// at their twip boxes scaled to the window's DPI, in the table's Tab order, with the table's
// fonts and colours. The Traffic tab's controls are the Traffic page's own; this makes its
// page window only. It answers what the window needs to draw its statics and lines.
#pragma once

#include <windows.h>

#include <map>
#include <string_view>
#include <vector>

#include "ui/form/control.h"

namespace kavu::win32 {

// The identifier of the first control; the others follow in table order.
inline constexpr int kFirstControlId = 100;

class FormControls {
 public:
  FormControls() = default;
  ~FormControls();
  FormControls(const FormControls&) = delete;
  FormControls& operator=(const FormControls&) = delete;

  // Makes every control as a child of window (the tab control and the pages) or of its page.
  void Create(HWND window);
  // Places every control for dpi and gives each its font.
  void Place(int dpi);
  // page's window is from now on window, a page made by another (the Traffic page); the
  // placeholder made for it goes.
  void HostPage(std::string_view page, HWND window);

  // The control named name; null when there is none.
  HWND Find(std::string_view name) const;
  // The table's entry of control; null for a window the table does not describe.
  const form::Control* Describe(HWND control) const;
  HWND page(int index) const { return pages_.at(static_cast<size_t>(index)); }
  int page_count() const { return static_cast<int>(pages_.size()); }
  // The page's box in the window's client area, and the tab control's top left corner.
  RECT PageBox() const;
  POINT TabOrigin() const;
  HFONT window_font() const { return font_; }

  // WM_CTLCOLORSTATIC / WM_CTLCOLORBTN of a control: its colours and background brush.
  HBRUSH Colour(HDC dc, HWND control) const;
  // WM_DRAWITEM of a line or the rectangle.
  void DrawLine(const DRAWITEMSTRUCT& item) const;

 private:
  void CreateControl(const form::Control& control, int id);
  void OrderForTab();
  void RaisePages();
  void MakeFonts(int dpi);
  void DeleteFonts();
  HFONT FontOf(const form::Control& control) const;

  HWND window_ = nullptr;
  HWND tabs_ = nullptr;
  std::vector<HWND> pages_;
  std::map<std::string_view, HWND, std::less<>> by_name_;
  std::map<HWND, const form::Control*> by_window_;
  int dpi_ = 96;
  HFONT font_ = nullptr;         // the window's
  HFONT bold_font_ = nullptr;
  HFONT title_font_ = nullptr;   // Label13's, shrunk to fit
  HFONT options_font_ = nullptr; // the print option boxes', shrunk until every caption fits
  HFONT link_font_ = nullptr;    // lblUpdate's, shrunk to fit
  HBITMAP picture_ = nullptr;    // Image1 at its box's size
  HBRUSH face_brush_ = nullptr;
  HBRUSH white_brush_ = nullptr;
};

}  // namespace kavu::win32
