// Paths of any length on Windows: the classic Win32 file calls refuse a path of MAX_PATH
// characters or more (a file deep in a folder tree, on a share with long names), and some C
// runtime calls quietly work on another folder instead. Such a path is given to the system in
// its full "\\?\" form, which the wide calls take up to 32,767 characters; shorter paths
// are passed as they are, so that relative names and messages stay as the user typed them.
// For the file layer's Win32 implementations and the window's own file calls.
#pragma once

#include <string>
#include <string_view>

namespace kavu {

// The wide path of the UTF-8 path for a Win32 file call: the path itself, or, from the
// length where a folder's path stops fitting the classic limit, its full form with "\\?\"
// (on a share "\\?\UNC\"): relative parts, "." and "..", and "/" resolved as the system
// resolves them.
std::wstring Win32FilePath(std::string_view utf8);

}  // namespace kavu
