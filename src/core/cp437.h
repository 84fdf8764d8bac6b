// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The desk's screen holds code-page-437 codes; the terminal and our source texts speak Unicode.

/// The Unicode glyph that code page 437 shows for `code` (0 is shown as a blank).
char32_t Cp437ToUnicode(uint8_t code);

/// The code-page-437 code of `glyph`, or nothing when the code page has no such glyph.
std::optional<uint8_t> UnicodeToCp437(char32_t glyph);

/// A UTF-8 text as code-page-437 codes; a character the code page lacks becomes '?'.
std::string Cp437FromUtf8(std::string_view utf8);

/// Decodes the UTF-8 sequence at `pos` and moves `pos` past it; malformed input yields U+FFFD.
char32_t DecodeUtf8(std::string_view text, size_t& pos);

/// Appends `glyph` to `out` in UTF-8.
void AppendUtf8(std::string& out, char32_t glyph);
