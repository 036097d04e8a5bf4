// TrafficPage: the "Traffic" tab of the native window: the traffic of the file named on the
// Analyser tab as a bar chart of calls per time bucket (drawn with GDI), a tooltip per bar,
// the gaps listed beside it, and Save as PNG. Draw scans the file with the core's traffic
// scan, pumping the window's messages while it runs, so that the window stays responsive (a
// second Draw during a scan is ignored); a change of the file name discards the picture, also
// one whose scan is still running.
//
// Hosting: the window creates the page as a child of the tab control's parent, over the tab
// control's display area, sends it WM_SETFONT with the window's font (the page passes it on
// to its controls), calls FileNameChanged() when the Analyser's name field changes
// (EN_CHANGE), Place() after a resize or a change of DPI, and shows the page with ShowWindow
// when the Traffic tab is selected. The page reports nothing to its parent.
// Strings are UTF-8 inside; wide only at the Win32 calls.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/form/control.h"
#include "ui/win32/owned_window.h"
#include "ui/win32/traffic_chart.h"

namespace kavu::win32 {

// The size of a saved picture, in pixels.
inline constexpr SIZE kTrafficPictureSize{1200, 600};

class TrafficPage {
 public:
  // Returns the Analyser's input file name (UTF-8), read whenever the page needs it.
  using FileNameSource = std::function<std::string()>;
  // Asks for the name of the picture to save (UTF-8); nothing when the user cancels. By
  // default the system's save dialog.
  using SaveNameChooser = std::function<std::optional<std::string>(HWND owner)>;

  // Creates the page's window as a child of parent, at page_box (parent's client pixels).
  // tab_origin: the tab control's top left corner in parent's client pixels: the controls'
  // boxes in the form's table (ui/form) are relative to it, tab row included, as on every
  // page of the window; they are scaled from twips to the DPI of parent.
  TrafficPage(HWND parent, const RECT& page_box, POINT tab_origin, FileNameSource file_name);
  ~TrafficPage();  // destroys the window, also during a scan
  TrafficPage(const TrafficPage&) = delete;
  TrafficPage& operator=(const TrafficPage&) = delete;

  HWND hwnd() const { return hwnd_; }

  // The Analyser's file name changed: the label follows it, the picture is discarded.
  void FileNameChanged();
  // Moves the page and lays out its controls again at the DPI of its parent.
  void Place(const RECT& page_box, POINT tab_origin);

  void set_save_name_chooser(SaveNameChooser chooser) { choose_save_name_ = std::move(chooser); }

  // The controls, for the window's tab order and for tests (control IDs in traffic_page.cpp).
  HWND draw_button() const { return cmd_draw_; }
  HWND save_button() const { return cmd_save_; }
  HWND progress() const { return pbr_traffic_; }
  HWND gaps() const { return lst_gaps_; }  // a list box; one entry per gap, lines split by '\n'
  HWND summary() const { return lbl_summary_; }
  HWND file_label() const { return lbl_file_; }
  const TrafficChart& chart() const { return *chart_; }

 private:
  template <typename Owner>
  friend LRESULT CALLBACK OwnedWindowProc(HWND, UINT, WPARAM, LPARAM);
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam);

  void CreateControls();
  void LayOut();
  void SetFont(HFONT font);
  void Command(int id, int code);
  void Draw();
  void Save();
  void Discard();
  void Show(const TrafficReport& report);
  void ShowFileName();
  void SetSummary(const std::string& text);
  void AddGapEntry(const std::string& text);
  void MeasureGapEntry(MEASUREITEMSTRUCT& item) const;
  void DrawGapEntry(const DRAWITEMSTRUCT& item) const;

  HWND hwnd_ = nullptr;
  POINT tab_origin_{};
  FileNameSource file_name_;
  SaveNameChooser choose_save_name_;
  HWND lbl_file_ = nullptr;
  HWND cmd_draw_ = nullptr;
  HWND cmd_save_ = nullptr;
  HWND pbr_traffic_ = nullptr;
  std::unique_ptr<TrafficChart> chart_;
  HWND lbl_gaps_ = nullptr;
  HWND lst_gaps_ = nullptr;
  HWND lbl_summary_ = nullptr;
  std::vector<std::pair<HWND, form::Box>> boxes_;  // each control's box in the form's table
  HFONT font_ = nullptr;                           // the window's, not owned
  HFONT bold_font_ = nullptr;                      // owned: the gap list's caption
  bool scanning_ = false;
  bool name_changed_while_scanning_ = false;
  // Shared with a scan in progress, which must not touch the page once it is gone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kavu::win32
