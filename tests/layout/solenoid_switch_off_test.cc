#include <gtest/gtest.h>

#include <vector>

#include "core/desk.h"
#include "core/error_handling.h"
#include "core/halt.h"
#include "core/waits.h"
#include "layout/accessories.h"
#include "support/desk_fixture.h"
#include "support/line_commands.h"

namespace {

class SolenoidSwitchOffTest : public DeskFixture {
 protected:
  void SetUp() override {
    start(WithInterface());
    mark = fake.writes().size();
  }
  /// Switches accessory 1 to "R" with `pulseLength` and returns the steady time of the send.
  double energise(int16_t pulseLength) {
    desk->layout.accessories[1].pulseLength = pulseLength;
    EXPECT_FALSE(RunGuarded(*desk, [&] { SwitchAccessory(*desk, 1, "R"); }));
    return fake.writes().back().steadyTime;
  }
  /// Steady times of the switch-off commands since the mark.
  std::vector<double> switchOffTimes() const {
    std::vector<double> times;
    for (std::size_t i = mark; i < fake.writes().size(); ++i) {
      if (fake.writes()[i].bytes == Bytes{32}) times.push_back(fake.writes()[i].steadyTime);
    }
    return times;
  }

  std::size_t mark = 0;
};

TEST_F(SolenoidSwitchOffTest, WithNoPulsePendingTheTickSendsNothing) {
  const auto slots = monitorSlots();
  runFor(5.0);
  EXPECT_TRUE(CommandsSince(fake, mark).empty());
  EXPECT_EQ(monitorSlots(), slots);
}

TEST_F(SolenoidSwitchOffTest, TheFirstTickAfterTheStandardPulseSwitchesItOffOnce) {
  const double sent = energise(150);
  runFor(4.0);
  const std::vector<double> offs = switchOffTimes();
  ASSERT_EQ(offs.size(), 1u);
  EXPECT_GE(offs[0] - sent, 0.15);
  EXPECT_LE(offs[0] - sent, 1.15);
  EXPECT_EQ(desk->layout.pulseEndTime, 0.0f);
}

TEST_F(SolenoidSwitchOffTest, ALongPulseIsNotCutShortByTheTicksWhileItRuns) {
  const double sent = energise(2500);
  runFor(5.0);
  const std::vector<double> offs = switchOffTimes();
  ASSERT_EQ(offs.size(), 1u);
  EXPECT_GE(offs[0] - sent, 2.5);
  EXPECT_LE(offs[0] - sent, 3.5);
}

TEST_F(SolenoidSwitchOffTest, APulseWithoutATimedEndIsSwitchedOffAtTheNextTick) {
  const double sent = energise(-1);
  EXPECT_EQ(desk->layout.pulseEndTime, -1.0f);
  runFor(3.0);
  const std::vector<double> offs = switchOffTimes();
  ASSERT_EQ(offs.size(), 1u);
  EXPECT_LE(offs[0] - sent, 1.0);
}

TEST_F(SolenoidSwitchOffTest, APulseEndingAfterMidnightIsSwitchedOffAfterItsEnd) {
  fake.setTimeOfDay(86399.5);
  const double sent = energise(2000);
  runFor(5.0);
  const std::vector<double> offs = switchOffTimes();
  ASSERT_EQ(offs.size(), 1u);
  EXPECT_GE(offs[0] - sent, 2.0);
  EXPECT_LE(offs[0] - sent, 3.0);
}

TEST_F(SolenoidSwitchOffTest, AClockSetDuringAPulseNeitherCutsItShortNorLeavesItOn) {
  for (double jump : {-3600.0, 3600.0}) {
    SCOPED_TRACE(jump);
    mark = fake.writes().size();
    const double sent = energise(2000);
    fake.setTimeOfDay(fake.timeOfDayNow() + jump);
    runFor(4.0);
    const std::vector<double> offs = switchOffTimes();
    ASSERT_EQ(offs.size(), 1u);
    EXPECT_GE(offs[0] - sent, 2.0);
    EXPECT_LE(offs[0] - sent, 3.0);
  }
}

TEST_F(SolenoidSwitchOffTest, TheSwitchOffGoesOutDuringAnEmergencyHalt) {
  energise(150);
  ASSERT_FALSE(RunGuarded(*desk, [&] { EmergencyHalt(*desk); }));
  runFor(2.0);
  EXPECT_EQ(CommandsSince(fake, mark), (std::vector<Bytes>{{33, 1}, {97, 97}, {32}}));
}

TEST_F(SolenoidSwitchOffTest, ATickInAPulseWaitSwitchesTheLastSolenoidOffBeforeTheNext) {
  fake.setTimeOfDay(100.0);  // small readings keep the float clock fine-grained
  desk->layout.accessories[1].pulseLength = 400;
  std::vector<int> idlesAtWrite;
  fake.beforeWriteAttempt = [&] { idlesAtWrite.push_back(fake.idles()); };
  ASSERT_FALSE(RunGuarded(*desk, [&] {
    SwitchAccessory(*desk, 1, "R");
    // Let the tick fall due just after the pulse has run out, while the next command waits.
    const double pulseOver =
        fake.steadyNow() +
        SecondsBetween(static_cast<float>(fake.timeOfDayNow()), desk->layout.pulseEndTime);
    desk->tick.nextDue = pulseOver + 0.0002;
    SwitchAccessory(*desk, 2, "R");
  }));
  ASSERT_EQ(CommandsSince(fake, mark), (std::vector<Bytes>{{33, 1}, {32}, {33, 2}}));
  // The switch-off ended the wait: the next command followed without idling again.
  ASSERT_EQ(idlesAtWrite.size(), 3u);
  EXPECT_EQ(idlesAtWrite[2], idlesAtWrite[1]);
}

}  // namespace
