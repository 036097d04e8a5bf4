/*
 * Answers questions about nesting from a flat table in which each control names its parent, by
 * following those names with FindControl. The pointers returned lead into the caller's table and
 * last only as long as it does.
 */
#include "ui/form/form_lookup.h"

#include <algorithm>

namespace kavu::form {

const Control* FindControl(std::span<const Control> form, std::string_view name) {
  for (const Control& control : form)
    if (control.name == name) return &control;
  return nullptr;
}

std::vector<const Control*> ChildrenOf(std::span<const Control> form, std::string_view parent) {
  std::vector<const Control*> children;
  for (const Control& control : form)
    if (control.parent == parent && !control.name.empty()) children.push_back(&control);
  return children;
}

// The window's empty parent name finds no control, which ends the walk.
const Control* PageOf(std::span<const Control> form, const Control& control) {
  for (const Control* at = &control; at != nullptr; at = FindControl(form, at->parent))
    if (at->kind == Kind::kTabPage) return at;
  return nullptr;
}

// The page's own offset is left out. chkOpt_2 at (105, 750) in Frame8 at (5280, 0) in tryCDR at
// (120, 480) gives (5505, 1230).
Box BoxOnPage(std::span<const Control> form, const Control& control) {
  Box box = control.box;
  if (control.kind == Kind::kTabPage) return box;
  for (const Control* group = FindControl(form, control.parent);
       group != nullptr && group->kind != Kind::kTabPage && PageOf(form, *group) != nullptr;
       group = FindControl(form, group->parent)) {
    box.left += group->box.left;
    box.top += group->box.top;
  }
  return box;
}

std::vector<const Control*> TabOrder(std::span<const Control> form, std::string_view page) {
  std::vector<const Control*> stops;
  for (const Control& control : form) {
    const Control* on = PageOf(form, control);
    if (control.tab_stop != kNoTabStop && on != nullptr && on->name == page)
      stops.push_back(&control);
  }
  // Stable, so equal places keep table order.
  std::stable_sort(stops.begin(), stops.end(), [](const Control* a, const Control* b) {
    return a->tab_stop < b->tab_stop;
  });
  return stops;
}

// Halves round away from zero for either sign: 100 twips at 96 dpi is 6.67, giving 7.
int TwipsToPixels(int twips, int dpi) {
  const long long scaled = static_cast<long long>(twips) * dpi;
  const long long half = kTwipsPerInch / 2;
  return static_cast<int>(scaled >= 0 ? (scaled + half) / kTwipsPerInch
                                      : -((-scaled + half) / kTwipsPerInch));
}

}  // namespace kavu::form
