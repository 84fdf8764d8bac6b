// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/size_notice.h"

#include <gtest/gtest.h>

#include "core/cp437.h"

namespace {

// Checks the wording and the width of the notices for a terminal too small for the desk, and the
// size test itself. Widths count screen cells, not UTF-8 bytes: a short notice is padded with
// spaces to the terminal's width, a long one is cut after a whole glyph. Each expected padding is
// the width less the text, so a changed wording needs a new count.
TEST(SizeNoticeTest, SaysWhatTheTerminalHasAndWhatTheDeskNeeds) {
  EXPECT_EQ(SizeNotice(80, 24),
            "Terminal 80 × 24 – das Stellpult braucht 80 × 25" + std::string(32, ' '));
  // In UTF-8 the same notice takes 84 bytes, two for each × and three for the dash; in CP437 one
  // byte is one cell.
  EXPECT_EQ(Cp437FromUtf8(SizeNotice(80, 24)).size(), 80u);
}

TEST(SizeNoticeTest, TheSimulatorSaysItInEnglish) {
  EXPECT_EQ(SizeNotice(60, 25, kSimulatorNeeds),
            "Terminal 60 × 25 – stellpult-sim needs 80 × 25" + std::string(14, ' '));
}

TEST(SizeNoticeTest, IsClippedToANarrowTerminalOnACharacterBoundary) {
  EXPECT_EQ(SizeNotice(13, 20), "Terminal 13 ×");
  EXPECT_EQ(SizeNotice(1, 20), "T");
  EXPECT_EQ(SizeNotice(0, 20), "");
}

// The cut-off screen may not show the halt field: the notice says it first.
TEST(SizeNoticeTest, WhileHaltedTheNoticeSaysSoFirst) {
  EXPECT_EQ(
      SizeNotice(80, 24, kDeskNeeds, " n o t h a l t "),
      " n o t h a l t  Terminal 80 × 24 – das Stellpult braucht 80 × 25" + std::string(16, ' '));
  // The halt text takes 15 cells and the joining space one, which leaves 4 of the 20 for "Term".
  EXPECT_EQ(SizeNotice(20, 10, kDeskNeeds, " n o t h a l t "), " n o t h a l t  Term");
}

// The lost-line notice in the middle of the desk is cut off below 24 rows.
TEST(SizeNoticeTest, TheRowAboveItSaysThatTheLineIsLost) {
  EXPECT_EQ(LostLineRow(80), "Das Interface ist nicht erreichbar. Das Stellpult wartet darauf." +
                                 std::string(16, ' '));
  EXPECT_EQ(LostLineRow(20), "Das Interface ist ni");
  EXPECT_EQ(LostLineRow(0), "");
}

TEST(SizeNoticeTest, FirstCellsKeepsWholeGlyphs) {
  EXPECT_EQ(FirstCells("╔══╗", 2), "╔═");
  // FirstCells only cuts: a text shorter than the width comes back without padding.
  EXPECT_EQ(FirstCells("ab", 5), "ab");
  EXPECT_EQ(FirstCells("ä", 0), "");
}

TEST(SizeNoticeTest, OnlyEightyByTwentyFiveOrMoreShowsTheWholeDesk) {
  EXPECT_TRUE(ShowsWholeDesk(80, 25));
  EXPECT_TRUE(ShowsWholeDesk(200, 60));
  EXPECT_FALSE(ShowsWholeDesk(80, 24));
  EXPECT_FALSE(ShowsWholeDesk(79, 25));
}

}  // namespace
