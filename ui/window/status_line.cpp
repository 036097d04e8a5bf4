/*
 * Elides the stored text anew whenever the text or the width of the line changes.
 */
#include "ui/window/status_line.h"

#include <QFontMetrics>

namespace kavu::window {

void StatusLine::SetFullText(const QString& text) {
  full_text_ = text;
  ShowElided();
}

void StatusLine::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  ShowElided();
}

void StatusLine::ShowElided() {
  // Starts from full_text_, not text(), so widening the line brings back characters hidden
  // earlier.
  const QString shown =
      fontMetrics().elidedText(full_text_, Qt::ElideMiddle, contentsRect().width());
  setText(shown);
  setToolTip(shown == full_text_ ? QString() : full_text_);
}

}  // namespace kavu::window
