/*
 * Fills a combo box with the drives' roots and reads the choice back. A combo index is used
 * directly as an index into volumes_, so both must keep the same order.
 */
#include "ui/win32/drive_list.h"

#include "files/utf8_path.h"
#include "ui/win32/folder_entries.h"

namespace kavu::win32 {

namespace {

// The entry whose root starts folder, case folded; -1 when none does.
int IndexOfVolumeHolding(const std::vector<Volume>& volumes, const std::string& folder) {
  // Both sides end in a separator, so that a root matches whole folder names only: D:\data does
  // not hold D:\database.
  const std::wstring wide = WideFromUtf8(WithTrailingSeparator(folder));
  for (size_t i = 0; i < volumes.size(); ++i) {
    const std::wstring root = WideFromUtf8(WithTrailingSeparator(volumes[i].root));
    if (root.size() <= wide.size() &&
        CompareStringOrdinal(root.c_str(), static_cast<int>(root.size()), wide.c_str(),
                             static_cast<int>(root.size()), TRUE) == CSTR_EQUAL)
      return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

void DriveList::SetVolumes(std::vector<Volume> volumes, const std::string& folder) {
  volumes_ = std::move(volumes);
  SendMessageW(combo_, CB_RESETCONTENT, 0, 0);
  for (const Volume& volume : volumes_)
    SendMessageW(combo_, CB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>(WideFromUtf8(volume.root).c_str()));
  // When no drive holds the folder, -1 is raised to 0 and the first drive is chosen.
  if (!volumes_.empty()) Choose(std::max(IndexOfVolumeHolding(volumes_, folder), 0));
}

void DriveList::Choose(int index) { SendMessageW(combo_, CB_SETCURSEL, static_cast<WPARAM>(index), 0); }

void DriveList::ChooseDriveOf(const std::string& folder) {
  const int holding = IndexOfVolumeHolding(volumes_, folder);
  // A folder on none of the drives leaves the choice as it was.
  if (holding >= 0) Choose(holding);
}

int DriveList::index() const {
  const LRESULT chosen = SendMessageW(combo_, CB_GETCURSEL, 0, 0);
  return chosen == CB_ERR || chosen >= static_cast<LRESULT>(volumes_.size())
             ? -1
             : static_cast<int>(chosen);
}

bool DriveList::CurrentIsAccessible() const {
  if (index() < 0) return false;
  const Volume& volume = current();
  // A drive marked not ready is not touched; otherwise each call lists the root anew.
  return volume.ready && ListFolder(volume.root).readable;
}

}  // namespace kavu::win32
