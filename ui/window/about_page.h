// AboutPage: the "About" tab: the application's name, version, programmer, rights holder,
// description and date of release beside its picture, and the link to the update page, as
// the form table describes them.
#pragma once

#include <QLabel>

#include "ui/window/link_label.h"
#include "ui/window/tab_page.h"

namespace kavu::window {

class AboutPage : public TabPage {
 public:
  explicit AboutPage(QWidget* parent = nullptr);

  // `Label20`: the version, set when the window loads.
  QLabel* version() const { return label20_; }
  LinkLabel* update_link() const { return lbl_update_; }

 private:
  void BuildFacts();

  QLabel* label20_ = nullptr;
  LinkLabel* lbl_update_ = nullptr;
};

}  // namespace kavu::window
