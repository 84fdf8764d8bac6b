#include "platform/precise_wait.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace {

using precise_wait::TimeoutUntil;
using precise_wait::TimerLateness;

TEST(TimeoutUntilTest, NeverEndsAWaitBeforeItsDeadline) {
  struct Case {
    double deadline, now;
    time_t seconds;
    long nanoseconds;
  };
  const Case cases[] = {
      {1000.5, 1000.0, 0, 500'000'000},   // no rounding to whole milliseconds
      {1000.0002, 1000.0, 0, 200'000},    // a fifth of a millisecond stays one
      {1001.75, 1000.0, 1, 750'000'000},  // whole seconds apart
      {1000.0, 1000.0, 0, 0},             // reached: no wait
      {999.0, 1000.0, 0, 0},              // passed: no wait, never a negative time-out
      {2.0 - 1e-10, 1.0, 1, 0},           // a fraction that rounds up to a whole second
      {1.0 + 4e-10, 1.0, 0, 1},           // less than a nanosecond still waits one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.deadline << " from " << c.now);
    const std::optional<timespec> timeout = TimeoutUntil(c.deadline, c.now);
    ASSERT_TRUE(timeout.has_value());
    EXPECT_EQ(timeout->tv_sec, c.seconds);
    EXPECT_EQ(timeout->tv_nsec, c.nanoseconds);
  }
  EXPECT_FALSE(TimeoutUntil(std::numeric_limits<double>::infinity(), 5.0).has_value());
}

// A timer that fires 0.1 % late, as seen on a virtual machine.
double Woke(double start, double asked) {
  return asked + 0.001 * (asked - start);
}

TEST(TimerLatenessTest, LearnsALateTimerAndEndsWaitsOnTimeWithoutEndingThemEarly) {
  TimerLateness lateness;
  double start = 100.0;
  double woke = 0;
  for (int wait = 0; wait < 30; ++wait, start += 2.0) {
    const double deadline = start + 1.0;
    const double asked = lateness.askFor(deadline, start);
    woke = Woke(start, asked);
    lateness.observe(start, asked, woke);
    EXPECT_GE(woke, deadline - 1e-9) << "wait " << wait << " would need a second wait";
  }
  const double deadline = start - 2.0 + 1.0;
  EXPECT_LT(woke - deadline, 100e-6) << "the last one-second wait still ends late";
  EXPECT_NEAR(lateness.share(), 0.001, 0.0001);
}

TEST(TimerLatenessTest, AWaitDelayedByABusyMachineDoesNotMakeTheNextOnesEndEarly) {
  TimerLateness lateness;
  for (int wait = 0; wait < 3; ++wait) lateness.observe(0.0, 1.0, 1.001);
  lateness.observe(0.0, 1.0, 1.006);  // the desk got the processor 5 ms late
  const double asked = lateness.askFor(11.0, 10.0);
  EXPECT_GE(Woke(10.0, asked), 11.0 - 1e-9);
  EXPECT_LT(Woke(10.0, asked), 11.0 + 100e-6);
}

TEST(TimerLatenessTest, IgnoresWhatDoesNotShowTheTimersRate) {
  struct Case {
    const char* what;
    double asked, woke;  // for a wait begun at 0
  };
  const Case cases[] = {
      {"a short wait, where scheduling noise outweighs the rate", 0.001, 0.0012},
      {"a machine too busy to run the desk at its time-out", 1.0, 1.5},
  };
  for (const Case& c : cases) {
    TimerLateness lateness;
    lateness.observe(0.0, c.asked, c.woke);
    EXPECT_EQ(lateness.share(), 0.0) << c.what;
  }
}

TEST(TimerLatenessTest, AsksForTheDeadlineItselfWhenThereIsNothingToCorrect) {
  TimerLateness lateness;
  EXPECT_EQ(lateness.askFor(10.5, 10.0), 10.5);  // nothing learnt yet
  lateness.observe(0.0, 1.0, 1.001);
  const double infinity = std::numeric_limits<double>::infinity();
  EXPECT_EQ(lateness.askFor(infinity, 10.0), infinity);
  EXPECT_EQ(lateness.askFor(9.0, 10.0), 9.0);  // passed already
  EXPECT_LT(lateness.askFor(11.0, 10.0), 11.0);
  EXPECT_GT(lateness.askFor(11.0, 10.0), 10.99);
}

}  // namespace
