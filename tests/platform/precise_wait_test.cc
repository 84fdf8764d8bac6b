// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/precise_wait.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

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

// The serial line is watched in the idle wait only for its going: a pseudo-terminal's other side
// closing stands for an adapter pulled out.
TEST(WaiterTest, AWatchedLineEndsTheWaitWhenItHangsUpAndOnlyThen) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const int line = open(ptsname(master), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(line, 0);
  int keyboard[2];
  ASSERT_EQ(pipe(keyboard), 0);
  precise_wait::Waiter waiter;

  // A line that is there and has bytes waiting (the interface never sends, but a line may
  // echo) does not wake the desk: only the deadline does.
  ASSERT_EQ(write(master, "x", 1), 1);
  auto woken = waiter.untilInputOrDeadline(keyboard[0], line, precise_wait::SteadyNow() + 0.02);
  EXPECT_EQ(woken.input, 0);
  EXPECT_EQ(woken.watched, 0);

  ASSERT_EQ(write(keyboard[1], "k", 1), 1);
  woken = waiter.untilInputOrDeadline(keyboard[0], line, precise_wait::SteadyNow() + 10);
  EXPECT_NE(woken.input & POLLIN, 0);
  EXPECT_EQ(woken.watched, 0);
  char key = 0;
  ASSERT_EQ(read(keyboard[0], &key, 1), 1);

  close(master);
  woken = waiter.untilInputOrDeadline(keyboard[0], line, precise_wait::SteadyNow() + 10);
  EXPECT_NE(woken.watched & (POLLHUP | POLLERR), 0);
  EXPECT_EQ(woken.input, 0);
  close(line);
  close(keyboard[0]);
  close(keyboard[1]);
}

}  // namespace
