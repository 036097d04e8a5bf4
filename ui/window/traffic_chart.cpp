/*
 * Holds one optional report and derives the rest from it on demand. Painting, hit testing and the
 * saved picture each compute the layout anew for the size in question, so no stored geometry can
 * go stale after a resize. SetReport and Clear change the report and schedule a repaint, and Draw
 * serves both the screen and the picture.
 */
#include "ui/window/traffic_chart.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace kavu::window {

namespace {

QColor ToQt(chart::Colour colour) { return QColor(colour.red, colour.green, colour.blue); }
QRect ToQt(const chart::Box& box) { return QRect(box.left, box.top, box.width, box.height); }

void DrawLines(QPainter& painter, const std::vector<chart::Line>& lines, chart::Colour colour) {
  painter.setPen(ToQt(colour));
  for (const chart::Line& line : lines) painter.drawLine(line.x1, line.y1, line.x2, line.y2);
}

void DrawTexts(QPainter& painter, const std::vector<chart::Text>& texts) {
  painter.setPen(ToQt(chart::kInkColour));
  for (const chart::Text& text : texts) {
    const Qt::Alignment across = text.align == chart::Align::kLeft    ? Qt::AlignLeft
                                 : text.align == chart::Align::kRight ? Qt::AlignRight
                                                                      : Qt::AlignHCenter;
    painter.drawText(ToQt(text.box), across | (text.top ? Qt::AlignTop : Qt::AlignVCenter),
                     QString::fromStdString(text.text));
  }
}

}  // namespace

TrafficChart::TrafficChart(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  // Draw fills the whole area itself, so Qt need not paint a background first.
  setAutoFillBackground(false);
}

void TrafficChart::SetReport(const TrafficReport& report) {
  report_ = report;
  update();
}

void TrafficChart::Clear() {
  report_.reset();
  update();
}

// Without a report the layout is empty, so code that walks its bars finds none.
chart::ChartLayout TrafficChart::LayOut(QSize size) const {
  return report_ ? chart::LayOutChart(*report_, size.width(), size.height()) : chart::ChartLayout{};
}

QRect TrafficChart::BarRect(int index) const {
  const chart::ChartLayout layout = LayOut(size());
  // The -1 that BarAt gives for no bar, like an index past the last bar, yields a null rectangle.
  if (index < 0 || index >= static_cast<int>(layout.bars.size())) return {};
  return ToQt(layout.bars[static_cast<size_t>(index)]);
}

int TrafficChart::BarAt(QPoint point) const {
  return chart::BarAt(LayOut(size()), point.x(), point.y());
}

QString TrafficChart::BarToolTip(int index) const {
  return report_ ? QString::fromStdString(chart::BarToolTip(*report_, index)) : QString();
}

QImage TrafficChart::Picture(QSize size) const {
  // A new QImage has undefined pixels; the fill that opens Draw covers all of them.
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
  // Only tooltip requests are handled here. Everything else must reach QWidget::event, which
  // dispatches painting, mouse and resize events.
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
  const QRect all(QPoint(0, 0), size);
  painter.fillRect(all, ToQt(chart::kBackground));
  // The hint replaces the chart in two cases: no report, or a report without buckets. HintText
  // receives null in the first and the report in the second, so it can tell them apart.
  if (!report_ || report_->counts.empty()) {
    painter.setPen(ToQt(chart::kHintColour));
    painter.drawText(all, Qt::AlignCenter | Qt::TextWordWrap,
                     QString::fromStdString(chart::HintText(report_ ? &*report_ : nullptr)));
    return;
  }
  const chart::ChartLayout layout = LayOut(size);
  // Later layers cover earlier ones: shading lies under the grid, bars hide the grid lines behind
  // them, and the axes are drawn over the feet of the bars.
  for (const chart::Box& gap : layout.gaps) painter.fillRect(ToQt(gap), ToQt(chart::kGapColour));
  DrawLines(painter, layout.grid, chart::kGridColour);
  for (const chart::Box& bar : layout.bars)
    if (bar.height > 0) painter.fillRect(ToQt(bar), ToQt(chart::kBarColour));
  DrawLines(painter, layout.axes, chart::kInkColour);
  DrawLines(painter, layout.ticks, chart::kInkColour);
  QFont font = painter.font();
  font.setPointSizeF(chart::kTextPointSize);
  painter.setFont(font);
  DrawTexts(painter, layout.labels);
  DrawTexts(painter, layout.captions);
}

}  // namespace kavu::window
