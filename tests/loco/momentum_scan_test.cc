// SPDX-License-Identifier: GPL-3.0-or-later
#include "loco/momentum_scan.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

#include "desk/error_handling.h"
#include "loco/momentum.h"
#include "support/loco_fixture.h"

namespace {

// Drives the momentum scan pass by pass with a set clock and checks records, echoed commands,
// budget and cursor. A pass visits the records in a circle from the one after the cursor and
// updates those whose value lies above their target. An update lowers the value by the time passed
// since the record's last one, and a command goes out only when the step rises. Each command takes
// one from the budget; a pass ends when that is used up or all 80 addresses have been visited.
class MomentumScanTest : public LocoFixture {
 protected:
  void SetUp() override { createWithDefaults(); }

  /// One scan with the clock reading `now` (UpdateMomentum reads the clock once per record).
  void scanAt(double now, int16_t& budget) {
    // The reading must be set before the scan runs, because the fall is worked out from it and the
    // record's updateTime.
    nextReadingAt(now);
    ASSERT_FALSE(run([&] { MomentumScan(*desk, budget); }));
  }
  /// A record whose step rises at the next update: value above target, step still 0.
  void rising(int address, float updateTime) {
    // One second's fall leaves 10000 far above the target, so the step jumps from 0 to 14 and the
    // command echoes as 14 and the address. Later updates keep step 14 and send nothing.
    record(address).speedValue = 10000;
    record(address).targetValue = 5000;
    record(address).speedStep = 0;
    record(address).updateTime = updateTime;
  }
};

TEST_F(MomentumScanTest, FallsFromOneThousandToThreeHundredWithoutACommand) {
  const uint64_t start = echoed();
  nextReadingAt(1000.0);
  ASSERT_FALSE(run([&] { SetMomentum(*desk, 5, 1000); }));
  EXPECT_EQ(echoedSince(start), (std::vector<int>{14, 5}));
  nextReadingAt(1000.0);
  ASSERT_FALSE(run([&] { SetMomentumTarget(*desk, 5.0f, 300.0f); }));

  struct Pass {
    int16_t value;
    int16_t step;
  };
  // The value falls by 150 a second. The last pass would reach 250 but stops at the target, 300.
  const std::vector<Pass> passes = {{850, 12}, {700, 10}, {550, 9}, {400, 7}, {300, 6}};
  const uint64_t mark = echoed();
  for (size_t i = 0; i < passes.size(); ++i) {
    int16_t budget = 3;
    scanAt(1001.0 + static_cast<double>(i), budget);
    EXPECT_EQ(record(5).speedValue, passes[i].value) << i;
    EXPECT_EQ(record(5).speedStep, passes[i].step) << i;
  }
  EXPECT_EQ(echoed(), mark);
  // At its target the record drops out of the scan: not even its time is updated.
  int16_t budget = 3;
  scanAt(1010.0, budget);
  // 1005 is the time of the fifth pass; the one at 1010 left it alone.
  EXPECT_EQ(record(5).updateTime, 1005.0f);
  EXPECT_EQ(record(5).speedValue, 300);
}

TEST_F(MomentumScanTest, ATargetAtOrAboveTheValueIsNeverTakenUp) {
  record(5).speedValue = 300;
  nextReadingAt(1000.0);
  ASSERT_FALSE(run([&] { SetMomentumTarget(*desk, 5.0f, 300.0f); }));
  int16_t budget = 3;
  scanAt(1001.0, budget);
  // Value and target are both 300, so the time is still the one from setting the target, not the
  // scan's 1001.
  EXPECT_EQ(record(5).updateTime, 1000.0f);
  EXPECT_EQ(record(5).speedValue, 300);
}

TEST_F(MomentumScanTest, APendingDirectionChangeComesBackToStandingWithoutACommand) {
  // Value 1 is just above the target, which is enough for the scan to take the record up. Going
  // from step 15 to 0 is a fall, so it costs no budget.
  record(21).speedValue = 1;
  record(21).speedStep = 15;
  record(21).updateTime = 999.0f;
  const uint64_t mark = echoed();
  int16_t budget = 3;
  scanAt(1000.0, budget);
  EXPECT_EQ(record(21).speedValue, 0);
  EXPECT_EQ(record(21).speedStep, 0);
  EXPECT_EQ(echoed(), mark);
  EXPECT_EQ(budget, 3);
}

TEST_F(MomentumScanTest, TheBudgetEndsAPassAndTheNextStartsRightAfterTheLastCommand) {
  for (int address : {2, 4, 6, 8}) rising(address, 999.0f);
  uint64_t mark = echoed();
  int16_t budget = 3;
  scanAt(1000.0, budget);
  EXPECT_EQ(echoedSince(mark), (std::vector<int>{14, 2, 14, 4, 14, 6}));
  EXPECT_EQ(budget, 0);
  // The cursor keeps the last address visited, so the next pass starts at 7 and record 8 is not
  // starved by the lower ones.
  EXPECT_EQ(desk->loco.scanCursor, 6);
  EXPECT_EQ(record(8).updateTime, 999.0f);  // not visited

  mark = echoed();
  budget = 3;
  scanAt(1001.0, budget);
  // 8 first; 2, 4 and 6 are updated again, but their steps do not rise.
  EXPECT_EQ(echoedSince(mark), (std::vector<int>{14, 8}));
  EXPECT_EQ(budget, 2);
  EXPECT_EQ(desk->loco.scanCursor, 6);  // 80 visits, all the way round
  EXPECT_NEAR(record(2).updateTime, 1001.0f, 0.01f);
}

TEST_F(MomentumScanTest, ABudgetOfZeroOrLessStillLetsOneCommandThrough) {
  for (int16_t initial : std::initializer_list<int16_t>{0, -5}) {
    createWithDefaults();
    rising(10, 999.0f);
    rising(11, 999.0f);
    const uint64_t mark = echoed();
    int16_t budget = initial;
    scanAt(1000.0, budget);
    EXPECT_EQ(echoedSince(mark), (std::vector<int>{14, 10})) << initial;
    // The budget is checked only after a command has been counted: 0 becomes -1 and -5 becomes -6,
    // and the pass ends before address 11.
    EXPECT_EQ(budget, initial - 1);
    EXPECT_EQ(desk->loco.scanCursor, 10);
  }
}

TEST_F(MomentumScanTest, TheCursorWrapsFromEightyToOne) {
  rising(80, 999.0f);
  rising(1, 999.0f);
  desk->loco.scanCursor = 79;
  const uint64_t mark = echoed();
  int16_t budget = 3;
  scanAt(1000.0, budget);
  EXPECT_EQ(echoedSince(mark), (std::vector<int>{14, 80, 14, 1}));
  // Two commands leave one in the budget, so the pass goes the full circle from 80 back to 79.
  EXPECT_EQ(desk->loco.scanCursor, 79);
}

TEST_F(MomentumScanTest, WithNothingAboveItsTargetAPassSendsNothingAndTouchesNothing) {
  const auto before = desk->loco.records;
  const uint64_t mark = echoed();
  int16_t budget = 3;
  scanAt(1000.0, budget);
  EXPECT_EQ(echoed(), mark);
  // The comparison covers the update times too, so a mere visit must leave no trace.
  EXPECT_EQ(desk->loco.records, before);
  EXPECT_EQ(budget, 3);
}

TEST_F(MomentumScanTest, FallingBelowZeroTowardANegativeTargetStandsAndSendsNothing) {
  record(12).targetValue = -3000;
  record(12).updateTime = 999.0f;
  const uint64_t mark = echoed();
  // At 150 a second the value reaches -3000 after 20 passes; the other ten show that it stays
  // there.
  for (int second = 0; second < 30; ++second) {
    int16_t budget = 3;
    scanAt(1000.0 + second, budget);
    EXPECT_EQ(record(12).speedStep, 0) << second;
  }
  EXPECT_EQ(record(12).speedValue, -3000);
  EXPECT_EQ(echoed(), mark);
}

}  // namespace
