// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "desk/desk.h"
#include "support/loco_fixture.h"

namespace {

using RouteHighlightColoursTest = LocoFixture;

// Writing the highlighted digit is one step: no event may be served while the highlight
// colours are in force, or whatever its handler writes (the halt message, a monitor echo)
// comes out green on black.
TEST_F(RouteHighlightColoursTest, NoServicePointFallsWhileTheHighlightColoursAreSet) {
  startDesk();
  int pointsInHighlightColours = 0;
  atEveryServicePoint([&] {
    if (desk->console.foreground() != 0 || desk->console.background() != 7) {
      ++pointsInHighlightColours;
    }
  });
  ASSERT_FALSE(typeAndRun("9"));
  stopObserving();
  EXPECT_EQ(pointsInHighlightColours, 0);
  EXPECT_EQ(desk->console.cell(10, 32), (Cell{'9', 2, 0}));
}

}  // namespace
