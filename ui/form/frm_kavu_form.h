// The main window `frmKavu` described once: every control of the window and of its four tab
// pages (CDR Extractor, Analyser, About, Traffic), with the texts both windows start with.
// The Qt window and the Win32 window build their controls from this table, so that the two
// cannot drift apart; the print options' captions, tooltips and states at start come from
// outputs/print_options.h, the report's captions from analyse/report_cells.h.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "ui/form/control.h"

namespace kavu::form {

inline constexpr std::string_view kWindowName = "frmKavu";
inline constexpr std::string_view kTabControlName = "SSTab1";

// The pages of SSTab1, in tab order; the first is the current one when the window opens.
inline constexpr std::string_view kExtractorPage = "tabExtractor";
inline constexpr std::string_view kAnalyserPage = "tabAnalyser";
inline constexpr std::string_view kAboutPage = "tabAbout";
inline constexpr std::string_view kTrafficPage = "tabTraffic";
inline constexpr std::string_view kPages[] = {kExtractorPage, kAnalyserPage, kAboutPage,
                                              kTrafficPage};

// The colours of the window's texts, cells and lines.
inline constexpr Rgb kBlueText{0, 0, 255};
inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kLightGrey{192, 192, 192};

// txtOF's text at start on Windows; elsewhere kOutputFileName in the home folder.
inline constexpr std::string_view kWindowsOutputName = "C:\\kavu.txt";
inline constexpr std::string_view kOutputFileName = "kavu.txt";

// The Browse dialog's one filter: its name and its pattern.
inline constexpr std::string_view kAllFilesFilterName = "All Files (*.*)";
inline constexpr std::string_view kAllFilesPattern = "*.*";

// The name of a member of a control array: "chkOpt_3" for chkOpt(3).
std::string ArrayName(std::string_view name, int index);

// Every control of frmKavu, the window first, each after the control it sits in.
std::span<const Control> FrmKavuForm();

// The window's title, "Kavu [2.2] - ORVAN", and the version `Label20` shows, "2.2".
std::string WindowTitle();
std::string VersionText();

// txtOF's text at start: kWindowsOutputName on Windows, else kOutputFileName in home_folder.
std::string DefaultOutputName(std::string_view home_folder);

}  // namespace kavu::form
