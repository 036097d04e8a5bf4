/*
 * Builds the paths an extraction reads by plain concatenation, which relies on the folder already
 * ending in a separator.
 */
#include "ui/window/input_files.h"

#include <QDir>

#include "ui/window/file_name_encoding.h"

namespace kavu::window {

QString InputFolder(const QString& folder) {
  QString native = QDir::toNativeSeparators(folder);
  // A root "/" stays as it is, while "/data" becomes "/data/".
  if (!native.endsWith(QDir::separator())) native += QDir::separator();
  return native;
}

std::vector<std::string> InputFilePaths(const QString& input_folder,
                                        const QList<QByteArray>& names) {
  const std::string folder = ToCoreText(input_folder);
  std::vector<std::string> paths;
  paths.reserve(static_cast<size_t>(names.size()));
  // The names are already the file system's bytes, so they are joined without conversion.
  for (const QByteArray& name : names) paths.push_back(folder + name.toStdString());
  return paths;
}

}  // namespace kavu::window
