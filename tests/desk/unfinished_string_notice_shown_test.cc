// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/console.h"
#include "desk/desk.h"
#include "support/desk_fixture.h"

namespace {

constexpr const char* kHaltMessage = " n o t h a l t ";

// The started desk shows the unfinished-string notice and takes it away again.
class UnfinishedStringNoticeTest : public DeskFixture {
 protected:
  void SetUp() override {
    start(WithInterface());
    fake.afterPresent = [&] {
      if (!shownAt && desk->stringNotice.shown()) shownAt = fake.steadyNow();
    };
  }
  /// The terminal leaves a string open from now on.
  double openString() {
    const double since = fake.steadyNow();
    fake.stringOpenSince = since;
    return since;
  }
  std::vector<Cell> cells() const {
    std::vector<Cell> all;
    for (int row = 1; row <= Console::kRows; ++row) {
      for (int column = 1; column <= Console::kColumns; ++column) {
        all.push_back(desk->console.cell(row, column));
      }
    }
    return all;
  }
  /// When the operator first saw the notice.
  std::optional<double> shownAt;
};

// The idle desk wakes for the notice: it is on the screen a second after the string began, not
// at the next tick or key, and when the string ends the desk looks exactly as before.
TEST_F(UnfinishedStringNoticeTest, ShownASecondAfterTheStringBeganAndGoneWhenItEnds) {
  const std::vector<Cell> before = cells();
  const double since = openString();
  runFor(0.99);
  EXPECT_FALSE(desk->stringNotice.shown());
  EXPECT_EQ(cells(), before);
  runFor(0.5);
  ASSERT_TRUE(shownAt);
  EXPECT_GE(*shownAt, since + 1.0);
  EXPECT_LT(*shownAt, since + 1.1);  // long before the next tick after it
  EXPECT_EQ(text(14, 21, 60), "    Unvollständige Terminalmeldung:     ");
  EXPECT_EQ(text(15, 21, 60), "           Esc verwirft sie.            ");
  EXPECT_EQ(text(16, 21, 60), "  Bis dahin wirken nur F1, F2 und F10.  ");
  EXPECT_EQ(desk->console.cell(15, 21), (Cell{32, 0, 7}));
  EXPECT_EQ(text(20, 33, 47), "               ");  // the halt field is not the notice's

  fake.stringOpenSince.reset();
  runFor(0.01);
  EXPECT_FALSE(desk->stringNotice.shown());
  EXPECT_EQ(cells(), before);
}

// The keys that still act while the string is open act as always, the halt field and the
// command monitor show them, and the notice stays until the string ends.
TEST_F(UnfinishedStringNoticeTest, F1AndF2ActWhileItIsShown) {
  openString();
  runFor(1.1);
  ASSERT_TRUE(desk->stringNotice.shown());
  const std::size_t mark = commandMark();
  fake.pressF1();
  runUntilIdle();
  EXPECT_EQ(text(20, 33, 47), kHaltMessage);
  EXPECT_TRUE(desk->stringNotice.shown());
  fake.pressF2();
  runUntilIdle();
  EXPECT_EQ(commandsSince(mark), (std::vector<Bytes>{{97, 97}, {96, 96}}));
  EXPECT_EQ(desk->runningFlag, 1);
  fake.stringOpenSince.reset();
  runUntilIdle();
  EXPECT_FALSE(desk->stringNotice.shown());
  EXPECT_EQ(text(15, 21, 60), std::string(40, ' '));
}

// A string that ends before its second is up never shows the notice.
TEST_F(UnfinishedStringNoticeTest, AStringThatEndsInTimeShowsNothing) {
  openString();
  fake.atTime(fake.steadyNow() + 0.5, [&] { fake.stringOpenSince.reset(); });
  runFor(2.0);
  EXPECT_FALSE(shownAt);
}

}  // namespace
