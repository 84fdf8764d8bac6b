// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/escaped_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs a table of texts through EscapeControlCharacters and compares each result with the exact
// text expected. Printable UTF-8 comes back unchanged, while control characters, bytes that form
// no valid UTF-8 and invisible direction or width marks come back as visible backslash escapes.
struct Case {
  const char* what;
  // A std::string, because a text may hold a NUL: the case built with length 4 keeps 'a', NUL, 'b'
  // and DEL, where a plain C string would stop after 'a'.
  std::string text;
  std::string shown;
};

TEST(EscapedTextTest, ControlCharactersCannotReachTheTerminal) {
  // Some literals are split in two because a C++ hex escape takes every hex digit that follows:
  // "\x9b2J" would read as \x9b2, too large for a char.
  const std::vector<Case> cases = {
      {"plain path", "/dev/ttyUSB0", "/dev/ttyUSB0"},
      {"umlauts and box drawing stay", "/home/jürgen/Gleisplan ═.toml",
       "/home/jürgen/Gleisplan ═.toml"},
      {"line feed, tab, carriage return", "a\nb\tc\rd", "a\\nb\\tc\\rd"},
      {"screen wipe and window title", "/x\n\x1b[2J\x1b]2;PWNED\x07",
       "/x\\n\\x1b[2J\\x1b]2;PWNED\\x07"},
      {"NUL and DEL", std::string("a\0b\x7f", 4), "a\\x00b\\x7f"},
      {"backslash doubled, so an escape cannot be forged", "C:\\x1b", "C:\\\\x1b"},
      {"8-bit CSI",
       "\x9b"
       "2J",
       "\\x9b2J"},
      {"C1 CSI in UTF-8",
       "\xc2\x9b"
       "2J",
       "\\xc2\\x9b2J"},
      {"no-break space is printable",
       "a\xc2\xa0"
       "b",
       "a\xc2\xa0"
       "b"},
      {"overlong ESC", "\xc0\x9b", "\\xc0\\x9b"},
      {"surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
      {"lead byte cut short at the end", "ab\xe2\x95", "ab\\xe2\\x95"},
      {"lead byte followed by ASCII",
       "\xc3"
       "a",
       "\\xc3a"},
      {"four-byte character", "\xf0\x9f\x9a\x82", "\xf0\x9f\x9a\x82"},
      // A right-to-left override makes "txt.exe" of "\u202eexe.txt"; a zero-width space hides
      // where one name ends.
      {"bidirectional override, embedding and isolate", "a\u202eexe.txt \u202a \u2066x\u2069",
       "a\\u202eexe.txt \\u202a \\u2066x\\u2069"},
      {"zero-width characters and marks", "Q\u200b\u200c\u200d\u200e\u200f",
       "Q\\u200b\\u200c\\u200d\\u200e\\u200f"},
      {"neighbours of the invisible ranges stay", "\u200a\u2010\u2029\u202f\u2065\u206a",
       "\u200a\u2010\u2029\u202f\u2065\u206a"},
      {"past U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(EscapeControlCharacters(c.text), c.shown) << c.what;
}

}  // namespace
