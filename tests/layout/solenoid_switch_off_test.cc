// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include "desk/desk.h"
#include "desk/error_handling.h"
#include "desk/halt.h"
#include "layout/accessory_switching.h"
#include "support/desk_fixture.h"
#include "support/line_commands.h"

namespace {

// Checks that an accessory's solenoid, once energised, is switched off again by the desk's
// periodic tick. Switching sets a pulse end as a time of day, and a tick that finds it passed
// sends the single byte 32 and clears it. Tests energise accessory 1, let the fake clock run and
// compare the send times on the steady clock, which the time-of-day changes made here do not
// disturb.
class SolenoidSwitchOffTest : public DeskFixture {
 protected:
  void SetUp() override {
    start(WithInterface());
    // Taken after the start, so that start-up writes are not counted; tests with several passes
    // move it forward each time.
    mark = fake.writes().size();
  }
  /// Switches accessory 1 to "R" with `pulseLength` and returns the steady time of the send.
  double energise(int16_t pulseLength) {
    desk->layout.accessories[1].pulseLength = pulseLength;
    EXPECT_FALSE(RunGuarded(*desk, [&] { SwitchAccessory(*desk, 1, "R"); }));
    // Relies on the switching command being the last write when the call returns.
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

TEST_F(SolenoidSwitchOffTest, EachPulseIsSwitchedOffOnceAtTheFirstTickAfterItsEnd) {
  struct Case {
    const char* what;
    double timeOfDay;
    int16_t pulseLength;
    double runSeconds;
    double earliest;  // seconds after the send
    double latest;
  };
  // The window opens at the pulse length and closes one second later, the longest wait for the
  // next tick: 150 ms gives 0.15 to 1.15 s. In the midnight case 86399.5 + 2 s ends 1.5 s into the
  // next day.
  const Case cases[] = {
      {"the standard pulse", 10 * 3600.0, 150, 4.0, 0.15, 1.15},
      {"a long pulse is not cut short by the ticks while it runs", 10 * 3600.0, 2500, 5.0, 2.5,
       3.5},
      {"a pulse without a timed end goes at the next tick", 10 * 3600.0, -1, 3.0, 0.0, 1.0},
      {"a pulse ending after midnight", 86399.5, 2000, 5.0, 2.0, 3.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake.setTimeOfDay(c.timeOfDay);
    mark = fake.writes().size();
    const double sent = energise(c.pulseLength);
    if (c.pulseLength < 0) {
      // -1 marks a pulse without a timed end, distinct from 0, which means that none is pending.
      EXPECT_EQ(desk->layout.pulseEndTime, -1.0f);
    }
    runFor(c.runSeconds);
    const std::vector<double> offs = switchOffTimes();
    // Exactly one: the run lasts beyond the window, so a tick that failed to clear the pending
    // pulse would send 32 again.
    ASSERT_EQ(offs.size(), 1u);
    EXPECT_GE(offs[0] - sent, c.earliest);
    EXPECT_LE(offs[0] - sent, c.latest);
    EXPECT_EQ(desk->layout.pulseEndTime, 0.0f);
  }
}

// The end is kept as a time of day, so an hour forward could make it look long past and an hour
// back could leave the solenoid on for an hour more. The 2 s pulse must still end within 2 to 3 s.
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
  // A float near 36000 moves in steps of about 0.004 s, which would swallow the 0.0002 s margin
  // used below; near 100 the step is under 0.00001 s.
  fake.setTimeOfDay(100.0);  // small readings keep the float clock fine-grained
  desk->layout.accessories[1].pulseLength = 400;
  std::vector<int> idlesAtWrite;
  fake.beforeWriteAttempt = [&] { idlesAtWrite.push_back(fake.idles()); };
  ASSERT_FALSE(RunGuarded(*desk, [&] {
    SwitchAccessory(*desk, 1, "R");
    // Let the tick fall due just after the pulse has run out, while the next command waits.
    const double pulseOver =
        fake.steadyNow() + (desk->layout.pulseEndTime - static_cast<float>(fake.timeOfDayNow()));
    // The tick runs on the steady clock, so the pulse end was converted from time of day first.
    // The small margin makes the tick find the pulse already over.
    desk->tick.nextDue = pulseOver + 0.0002;
    SwitchAccessory(*desk, 2, "R");
  }));
  ASSERT_EQ(CommandsSince(fake, mark), (std::vector<Bytes>{{33, 1}, {32}, {33, 2}}));
  // The switch-off ended the wait: the next command followed without idling again.
  ASSERT_EQ(idlesAtWrite.size(), 3u);
  // Entry 1 was taken before the switch-off and entry 2 before accessory 2's command; equal idle
  // counts mean no wait in between.
  EXPECT_EQ(idlesAtWrite[2], idlesAtWrite[1]);
}

}  // namespace
