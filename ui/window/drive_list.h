// DriveList (`Drive1`): the mounted volumes, the root volume first, each shown by its mount
// point. Choosing an entry raises currentIndexChanged, also when the program chooses it.
#pragma once

#include <QComboBox>
#include <QList>

#include "ui/window/desktop.h"

namespace kavu::window {

class DriveList : public QComboBox {
 public:
  explicit DriveList(QWidget* parent = nullptr) : QComboBox(parent) {}

  // Fills the list and chooses, without a change, the volume that holds folder.
  void SetVolumes(const QList<Volume>& volumes, const QString& folder);

  // The chosen volume. REQUIRES: the list is not empty.
  const Volume& current() const { return volumes_.at(currentIndex()); }

  // True when the chosen volume is ready and its root folder can be listed.
  bool CurrentIsAccessible() const;

 private:
  QList<Volume> volumes_;
};

// The drive's text as "Drive X is Not Accessible" names it: a Windows drive letter in
// capitals ("c:\\" gives "C:\\"), any other mount path as it is, since a path of another case
// names a folder that does not exist.
QString DriveTextInMessage(const QString& text);

}  // namespace kavu::window
