// SPDX-License-Identifier: GPL-3.0-or-later
#include "loco/momentum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <optional>
#include <vector>

#include "desk/error_handling.h"
#include "support/loco_fixture.h"

namespace {

// Checks how a locomotive's momentum value falls towards its target as time passes, and how the
// driving step is worked out from it. Table-driven cases put numbers into a record, fix the clock
// reading, make one call through run and compare the record afterwards. The calls share the desk's
// records and its clock, so the reading is set before the call. An empty result from run means the
// call returned; a number is the code the desk ended with.
class MomentumTest : public LocoFixture {
 protected:
  void SetUp() override { createWithDefaults(); }

  /// UpdateMomentum on `r` with the clock reading `now`.
  void updateAt(LocoRecord& r, double now) {
    // A failed ASSERT in here leaves only this helper, so the calling test goes on to its own
    // expectations.
    nextReadingAt(now);
    ASSERT_FALSE(run([&] { UpdateMomentum(*desk, r); }));
  }
};

TEST_F(MomentumTest, TheStepFollowsTheValue) {
  struct Case {
    int16_t value;
    int16_t step;
  };
  // A positive value gives 3 plus 11 times the value divided by 1000, fraction dropped, with 14 as
  // the ceiling: 90 gives 990 and stays at 3, 91 gives 1001 and reaches 4, and 1091 gives 12001,
  // which would make 15 but is held at 14. The value 0 gives 0, not the base step.
  const std::vector<Case> cases = {
      {0, 0},
      {1, 3},
      {90, 3},
      {91, 4},
      {181, 4},
      {182, 5},
      {909, 12},
      {910, 13},
      {999, 13},
      {1000, 14},
      {1090, 14},
      {1091, 14},
      {2978, 14},
      {2979, 14},  // 11 x 2979 no longer fits 16 bits
      {32767, 14},
      // A value below 0 stands.
      {-1, 0},
      {-100, 0},
      {-273, 0},
      {-32768, 0},
  };
  for (const Case& c : cases) {
    LocoRecord& r = record(5);
    r.speedValue = c.value;
    r.targetValue = c.value;
    updateAt(r, 1000.0);
    EXPECT_EQ(r.speedStep, c.step) << c.value;
    EXPECT_EQ(r.speedValue, c.value);
  }
}

TEST_F(MomentumTest, FieldsOutsideTheDefaultsStillGiveADrivingStep) {
  struct Case {
    int16_t baseStep;
    int16_t stepFactor;
    int16_t value;
    int16_t step;
  };
  // The sum is held between 0 and 14 whatever the fields contain: 20 + 0 comes down to 14 and -5 +
  // 0 comes up to 0. The product 32767 x 32767 needs more than 16 bits.
  const std::vector<Case> cases = {
      {3, 32767, 32767, 14}, {3, 32767, -1, 0}, {-5, 11, 1, 0},
      {20, 0, 5, 14},        {0, 1, 1000, 1},   {-32768, 1, 1000, 0},
  };
  for (const Case& c : cases) {
    LocoRecord& r = record(7);
    r.baseStep = c.baseStep;
    r.stepFactor = c.stepFactor;
    r.speedValue = r.targetValue = c.value;
    updateAt(r, 1000.0);
    EXPECT_EQ(r.speedStep, c.step) << c.baseStep << " " << c.stepFactor << " " << c.value;
  }
}

TEST_F(MomentumTest, TheAmountIsRateTimesElapsedRoundedHalvesToEvenAndWrapped) {
  struct Case {
    int16_t rate;
    float previous;
    double now;
    int16_t valueAfter;  // from 20000, target 0
  };
  // The amount is cut to its remainder by 10000 before it is subtracted: 150 x 70 s = 10500 takes
  // off 500. When the reading is earlier than the stored time, a day of 86400 s is added, so 0.5 -
  // 86399.5 counts as 1 s and takes off 150.
  const std::vector<Case> cases = {
      {150, 1000.0f, 1001.0, 19850},  {5, 1000.0f, 1000.5, 19998},  // 2.5 -> 2
      {5, 1000.0f, 1001.5, 19992},                                  // 7.5 -> 8
      {3, 1000.0f, 1000.5, 19998},                                  // 1.5 -> 2
      {1, 1000.0f, 1002.5, 19998},                                  // 2.5 -> 2
      {150, 1000.0f, 1070.0, 19500},                                // 10500 wraps to 500
      {150, 1000.0f, 1000.0, 20000},                                // no time, no movement
      {150, 0.0f, 100.0, 15000},       // never updated: the whole time since midnight
      {150, 0.0f, 40000.0, 20000},     // 6000000 ends in four zeros
      {150, 86399.5f, 0.5, 19850},     // across midnight: one second, not minus a day
      {150, 86390.0f, 10.0, 17000},    // across midnight: 20 s
      {-150, 1000.0f, 1001.0, 20000},  // a negative rate moves nothing
      {32767, 0.0f, 86399.0, 13967},   // 2831036033 is beyond 32 bits signed; wraps to 6033
  };
  for (const Case& c : cases) {
    LocoRecord& r = record(9);
    r.valueRate = c.rate;
    r.speedValue = 20000;
    r.updateTime = c.previous;
    updateAt(r, c.now);
    EXPECT_EQ(r.speedValue, c.valueAfter) << c.rate << " " << c.previous << " " << c.now;
    EXPECT_EQ(r.updateTime, static_cast<float>(c.now));
  }
}

TEST_F(MomentumTest, TheValueStopsOnItsTargetAndNeverRisesToIt) {
  struct Case {
    int16_t value;
    int16_t target;
    int16_t valueAfter;
  };
  // The first case shows that one second takes off at least 100. From -32700 that passes the
  // lowest 16-bit number, so the value must stop at -32768 and not wrap to a positive one.
  const std::vector<Case> cases = {
      {1000, 900, 900},         {1, 0, 0},
      {100, 500, 100},  // below its target: stays, no sudden acceleration
      {-32768, -32768, -32768}, {-32700, -32768, -32768},
      {32767, 32767, 32767},
  };
  for (const Case& c : cases) {
    LocoRecord& r = record(3);
    r.speedValue = c.value;
    r.targetValue = c.target;
    r.updateTime = 1000.0f;
    updateAt(r, 1001.0);
    EXPECT_EQ(r.speedValue, c.valueAfter) << c.value << " " << c.target;
  }
}

TEST_F(MomentumTest, SetMomentumSetsBothValuesAndSendsTheirStep) {
  struct Case {
    int16_t value;
    int16_t step;
  };
  const std::vector<Case> cases = {{1000, 14}, {0, 0}, {500, 8}, {-500, 0}, {32767, 14}};
  for (const Case& c : cases) {
    const uint64_t mark = echoed();
    nextReadingAt(2000.0);
    ASSERT_FALSE(run([&] { SetMomentum(*desk, 5, c.value); }));
    EXPECT_EQ(record(5).speedValue, c.value);
    EXPECT_EQ(record(5).targetValue, c.value);
    EXPECT_EQ(record(5).speedStep, c.step);
    EXPECT_EQ(record(5).updateTime, 2000.0f);
    EXPECT_EQ(echoedSince(mark), (std::vector<int>{c.step, 5})) << c.value;
  }
}

TEST_F(MomentumTest, SetMomentumOutsideOneToEightyEndsTheDeskBeforeAnythingChanges) {
  for (int16_t address : std::initializer_list<int16_t>{0, 81}) {
    // A copy of the whole table, so that a change to any record, not just the addressed one, would
    // show.
    const auto before = desk->loco.records;
    const uint64_t mark = echoed();
    EXPECT_EQ(run([&] { SetMomentum(*desk, address, 500); }), 255);
    EXPECT_EQ(desk->loco.records, before);
    EXPECT_EQ(echoed(), mark);
  }
}

TEST_F(MomentumTest, SetMomentumTargetRoundsAddressAndTargetHalvesToEven) {
  struct Case {
    float address;
    float target;
    int record;
    int16_t targetValue;
  };
  // A half goes to the even neighbour: addresses 1.5 and 2.5 both name record 2, while 300.5
  // becomes 300 and 301.5 becomes 302.
  const std::vector<Case> cases = {
      {1.0f, 300.0f, 1, 300}, {1.5f, 300.5f, 2, 300}, {2.5f, 301.5f, 2, 302},
      {79.5f, -0.5f, 80, 0},  {80.0f, -1.5f, 80, -2}, {3.49f, 32767.4f, 3, 32767},
  };
  for (const Case& c : cases) {
    // The step 9 does not belong to the value 700, which would give 3 + 7 = 10, so a recalculated
    // step would show up below.
    record(c.record).speedValue = 700;
    record(c.record).speedStep = 9;
    nextReadingAt(3000.0);
    ASSERT_FALSE(run([&] { SetMomentumTarget(*desk, c.address, c.target); }));
    EXPECT_EQ(record(c.record).targetValue, c.targetValue) << c.address << " " << c.target;
    EXPECT_EQ(record(c.record).updateTime, 3000.0f) << c.address;
    EXPECT_EQ(record(c.record).speedValue, 700);
    EXPECT_EQ(record(c.record).speedStep, 9);
  }
}

TEST_F(MomentumTest, SetMomentumTargetRejectsAddressesAndTargetsOutsideTheirRange) {
  struct Case {
    float address;
    float target;
    int error;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The address is checked before it is rounded: 0.99 and 80.01 would round to 1 and 80, yet both
  // are refused. The target counts by its rounded value: 32767.5 goes to 32768 and no longer fits.
  const std::vector<Case> cases = {
      {0.99f, 300.0f, 255},
      {80.01f, 300.0f, 255},
      {-1.0f, 300.0f, 255},
      {nan, 300.0f, 255},
      // A target that does not fit the 16-bit field is an overflow.
      {5.0f, 32767.5f, 6},
      {5.0f, -32769.0f, 6},
      {5.0f, nan, 6},
      {5.0f, 1e9f, 6},
  };
  for (const Case& c : cases) {
    createWithDefaults();
    const auto before = desk->loco.records;
    EXPECT_EQ(run([&] { SetMomentumTarget(*desk, c.address, c.target); }), c.error)
        << c.address << " " << c.target;
    EXPECT_EQ(desk->loco.records, before);
  }
}

}  // namespace
