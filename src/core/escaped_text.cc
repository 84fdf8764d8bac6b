// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/escaped_text.h"

#include <cstddef>
#include <cstdint>

namespace {

bool IsContinuation(uint8_t b) {
  return (b & 0xc0) == 0x80;
}

/// The length of the well-formed UTF-8 character at the start of `s`, 0 when there is none
/// (a stray or cut-short byte, an overlong form, a surrogate, a value past U+10FFFF).
size_t Utf8Length(std::string_view s) {
  const auto lead = static_cast<uint8_t>(s[0]);
  size_t length = 0;
  uint8_t low = 0x80;   // the second byte's range, narrowed where the lead allows overlongs
  uint8_t high = 0xbf;  // or surrogates
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    if (lead == 0xe0) low = 0xa0;
    if (lead == 0xed) high = 0x9f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;
  }
  if (length == 0 || s.size() < length) return 0;
  const auto second = static_cast<uint8_t>(s[1]);
  if (second < low || second > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (!IsContinuation(static_cast<uint8_t>(s[i]))) return 0;
  }
  return length;
}

// U+0080 to U+009F: an 8-bit terminal acts on them as it does on ESC sequences.
bool IsC1(std::string_view character) {
  return character.size() == 2 && static_cast<uint8_t>(character[0]) == 0xc2 &&
         static_cast<uint8_t>(character[1]) <= 0x9f;
}

constexpr char kHexDigits[] = "0123456789abcdef";

void AppendHexEscape(std::string& out, uint8_t byte) {
  out += "\\x";
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 0x0f];
}

/// The code point of a well-formed three-byte character.
char32_t ThreeByteCodePoint(std::string_view character) {
  return (static_cast<char32_t>(character[0] & 0x0f) << 12) |
         (static_cast<char32_t>(character[1] & 0x3f) << 6) |
         static_cast<char32_t>(character[2] & 0x3f);
}

// Zero-width characters and the bidirectional embeddings, overrides and isolates: printed as
// they are, they hide text or make a line read in another order than its bytes run.
bool IsInvisibleFormatting(std::string_view character) {
  if (character.size() != 3) return false;
  const char32_t c = ThreeByteCodePoint(character);
  return (c >= 0x200b && c <= 0x200f) || (c >= 0x202a && c <= 0x202e) ||
         (c >= 0x2066 && c <= 0x2069);
}

void AppendCodePointEscape(std::string& out, char32_t c) {
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHexDigits[(c >> shift) & 0x0f];
}

void AppendAscii(std::string& out, char c) {
  switch (c) {
    case '\\':
      out += "\\\\";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    default:
      break;
  }
  const auto byte = static_cast<uint8_t>(c);
  if (byte < 0x20 || byte == 0x7f) {
    AppendHexEscape(out, byte);
  } else {
    out += c;
  }
}

}  // namespace

std::string EscapeControlCharacters(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto byte = static_cast<uint8_t>(text[i]);
    if (byte < 0x80) {
      AppendAscii(out, text[i]);
      ++i;
      continue;
    }
    const size_t length = Utf8Length(text.substr(i));
    if (length == 0) {
      AppendHexEscape(out, byte);
      ++i;
      continue;
    }
    const std::string_view character = text.substr(i, length);
    if (IsC1(character)) {
      for (char b : character) AppendHexEscape(out, static_cast<uint8_t>(b));
    } else if (IsInvisibleFormatting(character)) {
      AppendCodePointEscape(out, ThreeByteCodePoint(character));
    } else {
      out += character;
    }
    i += length;
  }
  return out;
}
