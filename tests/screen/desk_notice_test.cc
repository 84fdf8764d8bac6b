// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/desk_notice.h"

#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "core/console.h"

namespace {

constexpr std::array<std::string_view, 2> kLines = {"Zwei Zeilen", "Hinweis"};

// What the desk writes over a notice while it is shown is news of its own: the notice going
// must not wipe it out with what lay there before, and puts back every other cell.
TEST(DeskNoticeTest, GoingKeepsACellWrittenOverItAndPutsBackTheRest) {
  Console console;
  console.clear();
  console.setColours(0, 7);
  const Console before = console;
  DeskNotice notice(3, 11, 20, kLines);
  notice.show(console);
  EXPECT_EQ(console.rowText(3, 11, 30), "    Zwei Zeilen     ");
  EXPECT_EQ(console.rowText(4, 11, 30), "      Hinweis       ");
  console.placeCursor(4, 12);
  console.setColours(2, 0);
  console.writeText("x");
  notice.hide(console);
  for (int row = 1; row <= Console::kRows; ++row) {
    for (int column = 1; column <= Console::kColumns; ++column) {
      const Cell expected = row == 4 && column == 12 ? Cell{'x', 2, 0} : before.cell(row, column);
      EXPECT_EQ(console.cell(row, column), expected) << row << "," << column;
    }
  }
}

}  // namespace
