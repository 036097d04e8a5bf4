#include "ui/window/desktop.h"

#include <QDesktopServices>
#include <QStorageInfo>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "ui/window/file_open_dialog.h"

namespace kavu::window {

namespace {

QList<Volume> MountedVolumes() {
  QList<Volume> volumes;
  for (const QStorageInfo& storage : QStorageInfo::mountedVolumes())
    volumes.append({storage.rootPath(), storage.isValid() && storage.isReady()});
  const QString root = QStorageInfo::root().rootPath();
  std::stable_sort(volumes.begin(), volumes.end(), [&](const Volume& a, const Volume& b) {
    if ((a.root == root) != (b.root == root)) return a.root == root;
    return a.root < b.root;
  });
  return volumes;
}

// Every file was closed by the caller; the process ends here without unwinding the window
// that is on the stack, so no handler runs after the call.
[[noreturn]] void EndProcess() {
  std::fflush(nullptr);
  std::_Exit(0);
}

}  // namespace

Desktop Desktop::Real() {
  Desktop desktop;
  desktop.volumes = MountedVolumes;
  desktop.open_file = ChooseFileToOpen;
  desktop.open_url = [](const QUrl& url) { QDesktopServices::openUrl(url); };
  desktop.end_process = EndProcess;
  return desktop;
}

}  // namespace kavu::window
