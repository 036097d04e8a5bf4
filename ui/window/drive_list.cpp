/*
 * Keeps the combo box entries and volumes_ in the same order, so that the current index finds the
 * volume behind an entry.
 */
#include "ui/window/drive_list.h"

#include <QDir>
#include <QSignalBlocker>

namespace kavu::window {

namespace {

// The entry of the volume with the longest mount point that holds folder; 0 when none does.
int IndexOfVolumeHolding(const QList<Volume>& volumes, const QString& folder) {
  int best = 0;
  qsizetype best_length = -1;
  for (int i = 0; i < volumes.size(); ++i) {
    QString root = volumes[i].root;
    if (!root.endsWith('/')) root += '/';
    // Both sides end in a slash, so "/home" does not hold "/home2/a", yet a folder that is itself
    // a mount point matches. "/" and "/home" both hold "/home/a", and the longer one wins.
    const bool holds = (folder + '/').startsWith(root);
    if (holds && root.size() > best_length) {
      best = i;
      best_length = root.size();
    }
  }
  return best;
}

}  // namespace

QString DriveTextInMessage(const QString& text) {
  const bool drive_letter = text.size() >= 2 && text[0].isLetter() && text[0].unicode() < 128 &&
                            text[1] == QLatin1Char(':');
  return drive_letter ? text.toUpper() : text;
}

void DriveList::SetVolumes(const QList<Volume>& volumes, const QString& folder) {
  // Clearing, adding and choosing would each raise currentIndexChanged, as if the user had picked
  // a drive.
  const QSignalBlocker quiet(this);
  volumes_ = volumes;
  clear();
  for (const Volume& volume : volumes_) addItem(QDir::toNativeSeparators(volume.root));
  if (!volumes_.isEmpty()) setCurrentIndex(IndexOfVolumeHolding(volumes_, folder));
}

bool DriveList::CurrentIsAccessible() const {
  // An empty list has index -1, which current() must not be given.
  if (currentIndex() < 0) return false;
  const Volume& volume = current();
  const QDir root(volume.root);
  return volume.ready && root.exists() && root.isReadable();
}

}  // namespace kavu::window
