// DriveList (`Drive1`): the machine's drives in a drop-down list, each shown by its root
// ("C:\"). It fills the list and answers which drive is chosen and whether it can be read; the
// window handles the change.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "ui/win32/desktop.h"

namespace kavu::win32 {

class DriveList {
 public:
  explicit DriveList(HWND combo = nullptr) : combo_(combo) {}

  // Fills the list and chooses, without a change, the drive that holds folder.
  void SetVolumes(std::vector<Volume> volumes, const std::string& folder);
  // Chooses entry index without a change notification.
  void Choose(int index);

  int index() const;
  int count() const { return static_cast<int>(volumes_.size()); }
  // The chosen drive. REQUIRES: index() >= 0.
  const Volume& current() const { return volumes_.at(static_cast<size_t>(index())); }
  // True when the chosen drive is ready and its root folder can be listed now.
  bool CurrentIsAccessible() const;
  // Chooses, without a change, the drive that holds folder, if the list has it.
  void ChooseDriveOf(const std::string& folder);

 private:
  HWND combo_;
  std::vector<Volume> volumes_;
};

}  // namespace kavu::win32
