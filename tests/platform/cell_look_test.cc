// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/cell_look.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks which colours a screen cell is painted in, with the terminal's default colour replaced by
// 7 on 0, and whether the cell is shown reversed on a terminal without colours.
struct Case {
  const char* what;
  int foreground;
  int background;
  int paintedForeground;
  int paintedBackground;
  bool reversedWithoutColours;
};

TEST(CellLookTest, ColoursAndTheirStandInWithoutColours) {
  // In these rows a cell is reversed just where the painted background has the higher number: 0 on
  // 7 and 1 on 3 are, 2 on 0 and 15 on 7 are not.
  const std::vector<Case> cases = {
      {"never written: the cleared screen's light grey on black", kTerminalColour, kTerminalColour,
       7, 0, false},
      {"the desk: black on light grey", 0, 7, 0, 7, true},
      {"the route highlight: green on black", 2, 0, 2, 0, false},
      {"a bright glyph on the desk", 15, 7, 15, 7, false},
      {"dark blue on cyan", 1, 3, 1, 3, true},
  };
  for (const Case& c : cases) {
    Cell cell;
    cell.foreground = static_cast<int8_t>(c.foreground);
    cell.background = static_cast<int8_t>(c.background);
    const PaintedColours painted = PaintedColoursOf(cell);
    EXPECT_EQ(painted.foreground, c.paintedForeground) << c.what;
    EXPECT_EQ(painted.background, c.paintedBackground) << c.what;
    EXPECT_EQ(ReversedWithoutColours(cell), c.reversedWithoutColours) << c.what;
  }
}

}  // namespace
