// The file-name encoding at the border between the window and the core: the core holds paths
// and messages as bytes in the platform's file name encoding, the widgets as QString.
//
// On POSIX a name is any bytes, not always valid UTF-8. The text of such a name shows each
// byte that is not part of valid UTF-8 as \xHH (two upper-case hex digits, so two names that
// differ only there look different), and a backslash that would read as such an escape as
// \x5C; ToCoreText turns \xHH back into the byte (for HH from 80 to FF, and 5C), so that the
// text of any name, shown, edited or typed, opens that very file. On Windows names are
// UTF-16 and always convert; nothing is escaped there.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace kavu::window {

std::string ToCoreText(const QString& text);
QString FromCoreText(std::string_view text);

}  // namespace kavu::window
