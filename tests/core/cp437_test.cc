// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/cp437.h"

#include <gtest/gtest.h>

namespace {

// Checks the conversions between code page 437, Unicode and UTF-8 with chosen glyphs, a full round
// trip, and input that has no code.
TEST(Cp437Test, DeskGlyphsMapBothWays) {
  struct Case {
    uint8_t code;
    char32_t glyph;
  };
  const Case cases[] = {{1, U'☺'},   {2, U'☻'},   {176, U'░'}, {178, U'▓'}, {186, U'║'},
                        {201, U'╔'}, {205, U'═'}, {206, U'╬'}, {218, U'┌'}, {129, U'ü'},
                        {154, U'Ü'}, {132, U'ä'}, {148, U'ö'}, {225, U'ß'}, {65, U'A'}};
  for (const Case& c : cases) {
    EXPECT_EQ(Cp437ToUnicode(c.code), c.glyph) << int(c.code);
    EXPECT_EQ(UnicodeToCp437(c.glyph), c.code) << int(c.code);
  }
}

TEST(Cp437Test, EveryCodeRoundTripsThroughUtf8) {
  for (int code = 1; code < 256; ++code) {
    std::string glyph;
    AppendUtf8(glyph, Cp437ToUnicode(static_cast<uint8_t>(code)));
    EXPECT_EQ(Cp437FromUtf8(glyph), std::string(1, static_cast<char>(code))) << code;
  }
}

TEST(Cp437Test, GlyphsTheCodePageLacksHaveNoCode) {
  // Below, between and above the code page's glyphs, and the controls it shows as pictures.
  for (const char32_t glyph : {U'\0', U'\x01', U'\x1F', U'\x7F', U'\x80', U'\u00A6', U'\u2501',
                               U'\u25FF', U'\uFFFD', U'\U0010FFFF'}) {
    EXPECT_EQ(UnicodeToCp437(glyph), std::nullopt) << static_cast<unsigned>(glyph);
  }
  EXPECT_EQ(UnicodeToCp437(U' '), 32);  // not 0, which the code page shows as a blank too
}

TEST(Cp437Test, GlyphsOutsideTheCodePageBecomeQuestionMarks) {
  // The euro sign's three bytes give a single question mark.
  EXPECT_EQ(Cp437FromUtf8("€x"), "?x");
  EXPECT_EQ(Cp437FromUtf8("\xC3"), "?");  // cut-off sequence
}

}  // namespace
