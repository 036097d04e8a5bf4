// The message for a drive that cannot be read: "Drive " + its text + " is Not Accessible".
// A Windows drive letter is named in capitals ("c:\" gives "C:\"); any other mount path keeps
// its case, since a path of another case names a folder that does not exist.
#pragma once

#include <string>
#include <string_view>

namespace kavu::form {

// drive_text: the drive as the drive list names it (UTF-8).
std::string DriveNotAccessibleMessage(std::string_view drive_text);

}  // namespace kavu::form
