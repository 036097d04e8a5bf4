// The input files of an extraction, from the file list: the list's folder ending in the
// platform's separator, followed by each selected name, in list order.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

namespace kavu::window {

// InputFolder: folder in the platform's notation, ending with its separator ("/" on Linux).
QString InputFolder(const QString& folder);

// The full paths, as the core takes them, of names (the file system's bytes) inside
// input_folder.
std::vector<std::string> InputFilePaths(const QString& input_folder,
                                        const QList<QByteArray>& names);

}  // namespace kavu::window
