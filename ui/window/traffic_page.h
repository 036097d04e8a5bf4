// TrafficPage: the "Traffic" tab: the traffic of the file named on the Analyser tab as a bar
// chart of calls per time bucket, with the gaps listed beside it. Draw scans the file (the
// window's events run while it does, so the window stays responsive; a second Draw waits
// for the first), Save as PNG writes the chart as a picture. A change of the file name
// discards the picture, also one whose scan is still running.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSize>
#include <functional>
#include <optional>

#include "ui/window/tab_page.h"
#include "ui/window/traffic_chart.h"

namespace kavu::window {

// The size of a saved picture, in pixels.
inline constexpr QSize kTrafficPictureSize(1200, 600);

class TrafficPage : public TabPage {
  Q_OBJECT

 public:
  // file_name: the Analyser's input file name, which this page follows.
  explicit TrafficPage(QLineEdit* file_name, QWidget* parent = nullptr);

  // Asks for the name of the picture to save; nothing when the user cancels.
  using SaveNameChooser = std::function<std::optional<QString>(QWidget* parent)>;
  void set_save_name_chooser(SaveNameChooser chooser) { choose_save_name_ = std::move(chooser); }

  QPushButton* draw_button() const { return cmd_draw_; }
  QPushButton* save_button() const { return cmd_save_; }
  QProgressBar* progress() const { return pbr_traffic_; }
  TrafficChart* chart() const { return chart_; }
  QListWidget* gaps() const { return lst_gaps_; }
  QLabel* summary() const { return lbl_summary_; }

 private:
  void Draw();
  void Save();
  void Discard();
  void Show(const TrafficReport& report);
  void ShowFileName();

  QLineEdit* file_name_;
  QLabel* lbl_file_ = nullptr;
  QPushButton* cmd_draw_ = nullptr;
  QPushButton* cmd_save_ = nullptr;
  QProgressBar* pbr_traffic_ = nullptr;
  TrafficChart* chart_ = nullptr;
  QListWidget* lst_gaps_ = nullptr;
  QLabel* lbl_summary_ = nullptr;
  SaveNameChooser choose_save_name_;
  bool scanning_ = false;
  bool name_changed_while_scanning_ = false;
};

}  // namespace kavu::window
