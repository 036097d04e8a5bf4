/*
 * Expands folder arguments into file paths by walking each folder depth first, and tells the user
 * which folders gave none. Every level of the walk appends to one shared vector, so the order of
 * the walk is the order of the result. What cannot be opened or listed goes into that vector under
 * its own path and does not stop the walk.
 */
#include "program/input_folders.h"

#include "files/folder.h"
#include "files/utf8_path.h"

namespace kavu {

namespace {

std::string EntryPath(const std::string& folder, const std::string& name) {
  return Utf8FromPath(PathFromUtf8(folder) / PathFromUtf8(name));
}

// Appends the files of the open folder at path, and with recursive those of its sub-folders.
void AppendFolder(const Folder& folder, const std::string& path, bool recursive,
                  std::vector<std::string>& files) {
  std::vector<FolderEntry> entries;
  if (!folder.List(entries)) {
    files.push_back(path);
    return;
  }
  for (const FolderEntry& entry : entries) {
    const std::string entry_path = EntryPath(path, entry.name);
    switch (entry.kind) {
      case EntryKind::kFolder:
        // Without recursive a sub-folder adds nothing, so a folder holding only sub-folders ends
        // up among the empty ones.
        if (recursive) {
          Folder sub_folder;
          if (sub_folder.OpenIn(folder, entry.name))
            AppendFolder(sub_folder, entry_path, recursive, files);
          else
            files.push_back(entry_path);
        }
        break;
      case EntryKind::kRegularFile:
      case EntryKind::kUnexaminable:
        files.push_back(entry_path);
        break;
      case EntryKind::kOther:
        break;
    }
  }
}

}  // namespace

void ShowEmptyFolders(InteractionServices& ui, const InputFileList& list, bool recursive) {
  for (const std::string& folder : list.empty_folders) {
    const std::string text = "The folder " + folder +
                             (recursive ? " and its sub-folders hold no file" : " holds no file");
    ui.ShowMessage(text, MessageStyle::kCritical, "ERROR");
  }
}

InputFileList ExpandInputFolders(const std::vector<std::string>& arguments, bool recursive) {
  InputFileList list;
  for (const std::string& argument : arguments) {
    Folder folder;
    if (argument.empty() || !folder.Open(argument)) {
      list.files.push_back(argument);
      continue;
    }
    // The vector already holds the files of earlier arguments, so growth decides: 3 before and 3
    // after means this folder gave none. One that cannot be listed adds its own path and so does
    // not count as empty.
    const size_t before = list.files.size();
    AppendFolder(folder, argument, recursive, list.files);
    if (list.files.size() == before) list.empty_folders.push_back(argument);
  }
  return list;
}

}  // namespace kavu
