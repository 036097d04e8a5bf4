// TrafficChart: the bar chart of the Traffic tab, drawn with QPainter: one bar per bucket,
// its height to scale with the calls that start in it, the gaps shaded, an axis of dates and
// hours below and of calls on the left. The bucket under the mouse is named with its count
// in a tooltip. It only draws the report it is given; the scan is done elsewhere.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>
#include <optional>

#include "analyse/traffic_scan.h"

class QPainter;

namespace kavu::window {

class TrafficChart : public QWidget {
  Q_OBJECT

 public:
  explicit TrafficChart(QWidget* parent = nullptr);

  // Shows report's buckets and gaps; Clear() shows the hint text alone.
  void SetReport(const TrafficReport& report);
  void Clear();
  bool has_picture() const { return report_.has_value(); }

  // The bar under point (widget coordinates), or -1.
  int BarAt(QPoint point) const;
  // "2024-03-04 13:00 to 14:00: 57 calls, 3420 s": the tooltip of bar index.
  QString BarToolTip(int index) const;
  // Where bar index lies (widget coordinates), for tests that point at it.
  QRect BarRect(int index) const;

  // The chart drawn at size, for saving as a picture.
  QImage Picture(QSize size) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  // The plot area inside a chart of size: the axes take the room around it.
  static QRect PlotArea(QSize size);
  double BarWidth(QRect plot) const;
  int64_t ScaleTop() const;  // the calls at the plot's top: a round number
  void Draw(QPainter& painter, QSize size) const;
  void DrawGaps(QPainter& painter, QRect plot) const;
  void DrawBars(QPainter& painter, QRect plot) const;
  void DrawCallAxis(QPainter& painter, QRect plot) const;
  void DrawTimeAxis(QPainter& painter, QRect plot) const;

  std::optional<TrafficReport> report_;
  int64_t most_calls_ = 0;
};

}  // namespace kavu::window
