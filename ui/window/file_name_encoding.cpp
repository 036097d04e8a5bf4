/*
 * Converts names between the core's byte strings and QString. Outside Windows a name may hold
 * bytes that are not UTF-8, so FromCoreText writes each of those as a visible escape such as \xFF
 * and ToCoreText turns it back into the byte. The two must agree on what counts as an escape,
 * which is why both ask EscapedByte.
 */
#include "ui/window/file_name_encoding.h"

#include <QFile>

namespace kavu::window {

namespace {

#ifndef _WIN32
constexpr char kHexDigits[] = "0123456789ABCDEF";

int HexValue(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  return -1;
}

// The byte that text[at..at+3] stands for when it is an escape ToCoreText undoes, else -1.
int EscapedByte(std::string_view text, size_t at) {
  // The length test comes first and keeps the four reads within the text.
  if (at + 4 > text.size() || text[at] != '\\' || text[at + 1] != 'x') return -1;
  const int high = HexValue(text[at + 2]), low = HexValue(text[at + 3]);
  if (high < 0 || low < 0) return -1;
  const int byte = high * 16 + low;
  // "\xE9" gives 14 * 16 + 9 = 233 and is an escape; "\x41" gives 65 and stays ordinary text, as
  // FromCoreText never writes it.
  return byte >= 0x80 || byte == '\\' ? byte : -1;
}

// The length of the valid UTF-8 sequence at text[at], or 0 when the byte there starts none
// (overlong forms, surrogates and values past U+10FFFF are not valid).
size_t Utf8SequenceLength(std::string_view text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  size_t length;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // The second byte alone tells the bad forms apart: after E0 or F0 a low one would be overlong,
    // after ED a high one a surrogate, after F4 a high one past U+10FFFF.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (at + length > text.size() || byte(1) < low || byte(1) > high) return 0;
  for (size_t i = 2; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  return length;
}

void AppendEscape(std::string& out, unsigned char byte) {
  out += "\\x";
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 0x0F];
}
#endif

}  // namespace

#ifdef _WIN32
std::string ToCoreText(const QString& text) { return QFile::encodeName(text).toStdString(); }

QString FromCoreText(std::string_view text) {
  return QFile::decodeName(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
}
#else
std::string ToCoreText(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  const std::string_view in(utf8.constData(), static_cast<size_t>(utf8.size()));
  std::string out;
  out.reserve(in.size());
  for (size_t at = 0; at < in.size();) {
    if (const int byte = EscapedByte(in, at); byte >= 0) {
      out += static_cast<char>(byte);
      at += 4;
    } else {
      // Copying single bytes is enough: no byte inside a longer UTF-8 sequence equals a backslash,
      // so an escape cannot seem to start there.
      out += in[at++];
    }
  }
  return out;
}

QString FromCoreText(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    // A name that really contains the characters \xE9 would come back as one byte, so its
    // backslash is escaped: it shows as \x5CxE9, and ToCoreText restores the backslash and copies
    // xE9 after it.
    if (EscapedByte(text, at) >= 0) {
      AppendEscape(shown, '\\');
      ++at;
    } else if (const size_t length = Utf8SequenceLength(text, at); length > 0) {
      shown.append(text.substr(at, length));
      at += length;
    } else {
      // Only one byte is consumed, so a valid sequence right after a bad byte is still recognised.
      AppendEscape(shown, static_cast<unsigned char>(text[at++]));
    }
  }
  return QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
}
#endif

}  // namespace kavu::window
