#include "platform/precise_wait.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace {

using precise_wait::TimeoutUntil;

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

TEST(RoundedUpTest, GivesTheMomentOfAnAbsoluteTimerToTheNanosecondNeverBefore) {
  struct Case {
    double seconds;
    time_t wholeSeconds;
    long nanoseconds;
  };
  const Case cases[] = {
      {3601.25, 3601, 250'000'000},
      {0.0002, 0, 200'000},
      {-0.5, 0, 0},
      {7.0 - 1e-12, 7, 0},
  };
  for (const Case& c : cases) {
    const timespec t = precise_wait::RoundedUp(c.seconds);
    EXPECT_EQ(t.tv_sec, c.wholeSeconds) << c.seconds;
    EXPECT_EQ(t.tv_nsec, c.nanoseconds) << c.seconds;
  }
}

}  // namespace
