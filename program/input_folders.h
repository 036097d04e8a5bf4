// Input folders: an input argument (of kavu-cli, of the Python module) that names a folder
// stands for the regular files directly in it, sorted by name in byte order; recursively,
// each sub-folder stands at its name's place in that order for its own files, listed the
// same way. Symbolic links to
// folders inside a folder are not followed; a symbolic link to a regular file is a file.
#pragma once

#include <string>
#include <vector>

namespace kavu {

// The input files that the FILE arguments stand for, in argument order. An argument that is
// not a folder stays as it is (the run reports one that cannot be opened). A folder that
// cannot be listed stays as its own path, so that the run reports it as an input file it
// cannot open and goes on with the next one.
std::vector<std::string> ExpandInputFolders(const std::vector<std::string>& arguments,
                                            bool recursive);

}  // namespace kavu
