// Input folders: an input argument (of kavu-cli, of the Python module) that names a folder
// stands for the regular files directly in it, sorted by name in byte order; recursively,
// each sub-folder stands at its name's place in that order for its own files, listed the
// same way, to any depth (each folder is opened from the one that holds it). Symbolic links
// to folders inside a folder are not followed; a symbolic link to a regular file is a file.
#pragma once

#include <string>
#include <vector>

#include "interaction/interaction_services.h"

namespace kavu {

struct InputFileList {
  // The input files, in argument order. An argument that is not a folder stays as it is (the
  // run reports one that cannot be opened). A folder that cannot be listed, and an entry of
  // a folder that cannot be examined (a broken link, one the user may not look at), stand as
  // their own paths, so that the run names each as an input file it cannot open and goes on
  // with the next one.
  std::vector<std::string> files;
  // The folder arguments that stand for no file at all.
  std::vector<std::string> empty_folders;
};

InputFileList ExpandInputFolders(const std::vector<std::string>& arguments, bool recursive);

// Says, for each of list's empty folders, that it holds no file: how a front end without a
// file list tells why there is nothing to extract (the window asks for a selection instead).
void ShowEmptyFolders(InteractionServices& ui, const InputFileList& list, bool recursive);

}  // namespace kavu
