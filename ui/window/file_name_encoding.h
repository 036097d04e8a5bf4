// The file-name encoding at the border between the window and the core: the core holds paths
// and messages as bytes in the platform's file name encoding, the widgets as QString.
#pragma once

#include <QFile>
#include <QString>
#include <string>
#include <string_view>

namespace kavu::window {

inline std::string ToCoreText(const QString& text) { return QFile::encodeName(text).toStdString(); }

inline QString FromCoreText(std::string_view text) {
  return QFile::decodeName(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
}

}  // namespace kavu::window
