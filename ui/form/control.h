// Control: how one control of a form is described, in terms no toolkit owns: its name, its
// kind, its caption, the control it sits in, its box in twips, its place in the Tab order,
// its font and its colours. The Qt window and the Win32 window both build their controls
// from such descriptions (ui/form/frm_kavu_form.h holds the main window's).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kavu::form {

// Twips: 1440 to the inch, so 15 to a pixel at 96 dots per inch.
inline constexpr int kTwipsPerInch = 1440;
inline constexpr int kTwipsPerPixelAt96Dpi = 15;

enum class Kind {
  kWindow,         // the form itself
  kTabControl,     // a row of tabs over pages
  kTabPage,        // one page of a tab control; its caption is the tab's
  kFrame,          // a borderless group
  kGroupBox,       // a framed group with a caption on its border (an empty one: no caption)
  kPanel,          // a framed group without a caption, drawn as a raised panel
  kLabel,          // a caption that the user cannot change
  kTextBox,        // one line of text to edit
  kCommandButton,  // a push button
  kCheckBox,
  kDriveList,    // a drop-down list of the machine's drives
  kFolderList,   // the folders of the current drive, the current one open
  kFileList,     // the files of a folder; several may be selected
  kListBox,      // a list of lines to read
  kProgressBar,  // a bar from 0 to its maximum
  kLine,         // a light line, horizontal or vertical by its box
  kRectangle,    // a light rectangle around other controls
  kPicture,      // a picture stretched to its box
  kLink,         // a caption that opens a web page when clicked
  kChart,        // a drawing of figures
};

// A box in twips: its left and top edge inside its parent, its width and height.
struct Box {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  constexpr int right() const { return left + width; }
  constexpr int bottom() const { return top + height; }
};

struct Rgb {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
};

// A face and size of their own, or the window's: an empty face and 0 points are the
// window's. bold is a weight of its own over either.
struct Font {
  std::string_view face;
  double points = 0;
  bool bold = false;
};

// Whether the text must be shown whole: kShrinkFont makes its font smaller, half a point at
// a time down to kSmallestPointSize, until the text fits its box (the boxes were drawn for a
// smaller font than many desktops use).
enum class TextFit { kAsIs, kShrinkFont };
inline constexpr double kSmallestPointSize = 6.0;

// No place in the Tab order.
inline constexpr int kNoTabStop = -1;

struct Control {
  std::string_view name;     // the object name tests and both windows know it by
  Kind kind = Kind::kLabel;
  std::string_view caption;  // its caption, or a text box's text at start
  std::string_view parent;   // the control it sits in; empty for the window
  // Inside the parent's top left corner. A tab page covers its tab control, tab row
  // included, so its controls' boxes are relative to the tab control.
  Box box;
  int tab_stop = kNoTabStop;  // place in its page's Tab order, 0 first
  Font font;
  TextFit fit = TextFit::kAsIs;
  std::optional<Rgb> text_colour;  // nothing: the window's
  std::optional<Rgb> background;   // nothing: the window's
  std::string_view tooltip;        // empty: none
  bool checked = false;            // a check box's state at start
};

}  // namespace kavu::form
