// Questions a window asks of a form's table while it builds its controls: a control by
// name, the controls inside one, the page a control is on, its box on that page, and the Tab
// order of a page.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "ui/form/control.h"

namespace kavu::form {

// The control named name; null when the table has none.
const Control* FindControl(std::span<const Control> form, std::string_view name);

// The controls whose parent is parent, in table order.
std::vector<const Control*> ChildrenOf(std::span<const Control> form, std::string_view parent);

// The tab page that control is on, itself when it is one; null for the window and the tab
// control. REQUIRES: every parent named in the table is in it.
const Control* PageOf(std::span<const Control> form, const Control& control);

// control's box relative to its tab page (and so to the tab control, tab row included): its
// own box moved by the boxes of the groups it sits in. A control on no page: its own box.
Box BoxOnPage(std::span<const Control> form, const Control& control);

// The controls of page that Tab visits, in the order it visits them.
std::vector<const Control*> TabOrder(std::span<const Control> form, std::string_view page);

// Twips to pixels at a display's dots per inch, rounded to the nearest pixel.
int TwipsToPixels(int twips, int dpi);

}  // namespace kavu::form
