// TrafficChart: the bar chart of the Traffic tab, drawn with QPainter from the chart's layout
// (ui/chart): one bar per bucket, its height to scale with the calls that start in it, the
// gaps shaded, an axis of dates and hours below and of calls on the left, each with its
// caption. The bucket under the mouse is named with its count in a tooltip. It only draws
// the report it is given; the scan is done elsewhere.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>
#include <optional>

#include "analyse/traffic_scan.h"
#include "ui/chart/traffic_chart_layout.h"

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

  // The chart drawn at size, laid out for that size, for saving as a picture.
  QImage Picture(QSize size) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  chart::ChartLayout LayOut(QSize size) const;
  void Draw(QPainter& painter, QSize size) const;

  std::optional<TrafficReport> report_;
};

}  // namespace kavu::window
