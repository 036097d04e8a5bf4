#include "ui/window/traffic_chart.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <cmath>

namespace kavu::window {

namespace {

constexpr int kLeftMargin = 40;    // room for the calls axis
constexpr int kBottomMargin = 30;  // room for two lines of time labels
constexpr int kTopMargin = 8;
constexpr int kRightMargin = 8;
constexpr int kLeastLabelSpacing = 56;  // pixels between two time labels at least
constexpr int64_t kSecondsPerDay = 86400;

const QColor kBarColour(40, 90, 170);
const QColor kGapColour(250, 210, 210);
const QColor kGridColour(225, 225, 225);

QString Text(const std::string& text) { return QString::fromStdString(text); }

// Label steps, in seconds, from the finest; a step is used when it is a whole number of
// buckets and its labels stand far enough apart.
constexpr int64_t kLabelSteps[] = {
    60,        300,   900,       1800,      3600,       2 * 3600,   3 * 3600,   6 * 3600,
    12 * 3600, 86400, 2 * 86400, 7 * 86400, 14 * 86400, 28 * 86400, 91 * 86400, 364 * 86400};

}  // namespace

TrafficChart::TrafficChart(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setAutoFillBackground(false);
}

void TrafficChart::SetReport(const TrafficReport& report) {
  report_ = report;
  most_calls_ = 0;
  for (const TrafficCount& count : report.counts) most_calls_ = std::max(most_calls_, count.calls);
  update();
}

void TrafficChart::Clear() {
  report_.reset();
  most_calls_ = 0;
  update();
}

QRect TrafficChart::PlotArea(QSize size) {
  return QRect(kLeftMargin, kTopMargin, std::max(1, size.width() - kLeftMargin - kRightMargin),
               std::max(1, size.height() - kTopMargin - kBottomMargin));
}

double TrafficChart::BarWidth(QRect plot) const {
  return static_cast<double>(plot.width()) / static_cast<double>(report_->counts.size());
}

int64_t TrafficChart::ScaleTop() const {
  // 1, 2 or 5 times a power of ten, at least the most calls of a bucket.
  int64_t top = 1;
  for (int64_t power = 1;; power *= 10) {
    for (int64_t factor : {1, 2, 5}) {
      top = factor * power;
      if (top >= most_calls_) return top;
    }
  }
}

QRect TrafficChart::BarRect(int index) const {
  if (!report_ || index < 0 || index >= static_cast<int>(report_->counts.size())) return {};
  const QRect plot = PlotArea(size());
  const double width = BarWidth(plot);
  const int left = plot.left() + static_cast<int>(std::floor(index * width));
  const int right = plot.left() + static_cast<int>(std::floor((index + 1) * width));
  const double share = static_cast<double>(report_->counts[static_cast<size_t>(index)].calls) /
                       static_cast<double>(ScaleTop());
  const int height = static_cast<int>(std::lround(share * plot.height()));
  return QRect(left, plot.bottom() + 1 - height, std::max(1, right - left), height);
}

int TrafficChart::BarAt(QPoint point) const {
  if (!report_ || report_->counts.empty()) return -1;
  const QRect plot = PlotArea(size());
  if (point.x() < plot.left() || point.x() > plot.right() || point.y() < plot.top() ||
      point.y() > plot.bottom())
    return -1;
  const int index = static_cast<int>((point.x() - plot.left()) / BarWidth(plot));
  return std::min(index, static_cast<int>(report_->counts.size()) - 1);
}

QString TrafficChart::BarToolTip(int index) const {
  if (!report_ || index < 0 || index >= static_cast<int>(report_->counts.size())) return {};
  const TrafficCount& count = report_->counts[static_cast<size_t>(index)];
  const int64_t end = count.start + Seconds(report_->bucket);
  const std::string end_text =
      report_->bucket == TrafficBucket::k1Day ? FormatMinute(end) : FormatMinute(end).substr(11);
  return Text(FormatMinute(count.start)) + " to " + Text(end_text) + ": " +
         QString::number(count.calls) + (count.calls == 1 ? " call, " : " calls, ") +
         QString::number(count.duration) + " s";
}

QImage TrafficChart::Picture(QSize size) const {
  QImage image(size, QImage::Format_RGB32);
  QPainter painter(&image);
  Draw(painter, size);
  return image;
}

void TrafficChart::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  Draw(painter, size());
}

bool TrafficChart::event(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QWidget::event(event);
  auto* help = static_cast<QHelpEvent*>(event);
  const QString tip = BarToolTip(BarAt(help->pos()));
  if (tip.isEmpty())
    QToolTip::hideText();
  else
    QToolTip::showText(help->globalPos(), tip, this);
  return true;
}

void TrafficChart::Draw(QPainter& painter, QSize size) const {
  painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
  const QRect plot = PlotArea(size);
  if (!report_ || report_->counts.empty()) {
    painter.setPen(Qt::darkGray);
    painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter | Qt::TextWordWrap,
                     report_ ? "No call with a date and time in this file"
                             : "Draw shows the traffic of the Analyser's input file");
    return;
  }
  DrawGaps(painter, plot);
  DrawCallAxis(painter, plot);
  DrawBars(painter, plot);
  DrawTimeAxis(painter, plot);
}

void TrafficChart::DrawGaps(QPainter& painter, QRect plot) const {
  const double width = BarWidth(plot);
  const int64_t bucket = Seconds(report_->bucket);
  const int64_t first = report_->counts.front().start;
  for (const TrafficGap& gap : report_->gaps) {
    const double left = plot.left() + static_cast<double>((gap.start - first) / bucket) * width;
    const double right = plot.left() + static_cast<double>((gap.end - first) / bucket) * width;
    painter.fillRect(QRectF(left, plot.top(), right - left, plot.height()), kGapColour);
  }
}

void TrafficChart::DrawBars(QPainter& painter, QRect plot) const {
  for (int i = 0; i < static_cast<int>(report_->counts.size()); ++i) {
    QRect bar = BarRect(i);
    if (bar.height() == 0) continue;
    // Wide bars keep a pixel of space between them.
    if (bar.width() > 3) bar.setWidth(bar.width() - 1);
    painter.fillRect(bar, kBarColour);
  }
  painter.setPen(Qt::black);
  painter.drawLine(plot.bottomLeft() + QPoint(0, 1), plot.bottomRight() + QPoint(0, 1));
}

void TrafficChart::DrawCallAxis(QPainter& painter, QRect plot) const {
  const int64_t top = ScaleTop();
  // Ticks at whole numbers of calls: four or five of them, or one per call below that.
  const int64_t ticks = top % 4 == 0 ? 4 : top % 5 == 0 ? 5 : top;
  QFont font = painter.font();
  font.setPointSizeF(7);
  painter.setFont(font);
  for (int64_t tick = 0; tick <= ticks; ++tick) {
    const int y = plot.bottom() + 1 - static_cast<int>(plot.height() * tick / ticks);
    painter.setPen(kGridColour);
    if (tick > 0) painter.drawLine(plot.left(), y, plot.right(), y);
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, y - 8, kLeftMargin - 4, 16), Qt::AlignRight | Qt::AlignVCenter,
                     QString::number(top * tick / ticks));
  }
  painter.drawLine(plot.left() - 1, plot.top(), plot.left() - 1, plot.bottom() + 1);
}

// Labels at whole multiples of a step: hours and minutes with the date under the first label
// of each day, or dates with the year under the first label of each year for day buckets.
void TrafficChart::DrawTimeAxis(QPainter& painter, QRect plot) const {
  const int64_t bucket = Seconds(report_->bucket);
  const double width = BarWidth(plot);
  const int64_t first = report_->counts.front().start;
  const int64_t end = report_->counts.back().start + bucket;
  int64_t step = kLabelSteps[std::size(kLabelSteps) - 1];
  for (int64_t candidate : kLabelSteps) {
    if (candidate % bucket != 0) continue;
    if (static_cast<double>(candidate / bucket) * width >= kLeastLabelSpacing) {
      step = candidate;
      break;
    }
  }
  const bool days = step >= kSecondsPerDay;
  std::string last_second_line;
  painter.setPen(Qt::black);
  for (int64_t at = (first + step - 1) / step * step; at <= end; at += step) {
    const int x =
        plot.left() + static_cast<int>(static_cast<double>((at - first) / bucket) * width);
    painter.drawLine(x, plot.bottom() + 1, x, plot.bottom() + 4);
    const std::string moment = FormatMinute(at);  // "2024-03-04 13:05"
    const std::string first_line = days ? moment.substr(5, 5) : moment.substr(11);
    const std::string second_line = days ? moment.substr(0, 4) : moment.substr(5, 5);
    painter.drawText(QRect(x - 30, plot.bottom() + 4, 60, 12), Qt::AlignHCenter | Qt::AlignTop,
                     Text(first_line));
    if (second_line != last_second_line)
      painter.drawText(QRect(x - 30, plot.bottom() + 16, 60, 12), Qt::AlignHCenter | Qt::AlignTop,
                       Text(second_line));
    last_second_line = second_line;
  }
}

}  // namespace kavu::window
