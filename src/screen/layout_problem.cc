// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/layout_problem.h"

#include <cstdint>
#include <cstdio>

namespace {

/// Length of the valid UTF-8 sequence at `pos`, or 0 when the bytes there are none.
size_t Utf8SequenceLength(std::string_view text, size_t pos) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  const size_t length = lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
  if (length == 0 || pos + length > text.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(pos + i) & 0xC0) != 0x80) return 0;
  }
  // Overlong three- and four-byte forms, surrogates and code points above U+10FFFF.
  const unsigned char second = byte(pos + 1);
  if (lead == 0xE0 && second < 0xA0) return 0;
  if (lead == 0xED && second >= 0xA0) return 0;
  if (lead == 0xF0 && second < 0x90) return 0;
  if (lead == 0xF4 && second >= 0x90) return 0;
  return length;
}

void AppendHex(std::string& out, unsigned char byte) {
  char hex[5];
  std::snprintf(hex, sizeof hex, "\\x%02X", byte);
  out += hex;
}

}  // namespace

std::string EscapeControls(std::string_view text) {
  std::string out;
  for (size_t pos = 0; pos < text.size();) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte >= 0x20 && byte < 0x7F) {
      out += static_cast<char>(byte);
      ++pos;
    } else if (byte == '\t' || byte == '\n' || byte == '\r') {
      out += byte == '\t' ? "\\t" : byte == '\n' ? "\\n" : "\\r";
      ++pos;
    } else if (const size_t length = byte >= 0x80 ? Utf8SequenceLength(text, pos) : 0;
               length > 0 && !(byte == 0xC2 && static_cast<unsigned char>(text[pos + 1]) < 0xA0)) {
      // U+0080 to U+009F (C2 80 to C2 9F) are control characters too.
      out.append(text.substr(pos, length));
      pos += length;
    } else {
      AppendHex(out, byte);
      ++pos;
    }
  }
  return out;
}

std::string FormatProblem(std::string_view file, const LayoutProblem& problem) {
  std::string out = EscapeControls(file);
  if (problem.line > 0) {
    out += ":" + std::to_string(problem.line) + ":" + std::to_string(problem.column);
  }
  return out + ": " + problem.message;
}
