/*
 * Builds the message for an unreadable drive, with ASCII-only case rules that no locale changes.
 */
#include "ui/form/drive_message.h"

namespace kavu::form {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string DriveNotAccessibleMessage(std::string_view drive_text) {
  std::string text(drive_text);
  // The whole text is raised: "c: [data]" gives "C: [DATA]".
  if (text.size() >= 2 && IsAsciiLetter(text[0]) && text[1] == ':')
    for (char& c : text) c = AsciiUpper(c);
  return "Drive " + text + " is Not Accessible";
}

}  // namespace kavu::form
