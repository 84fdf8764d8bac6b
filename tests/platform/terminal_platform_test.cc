// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal_platform.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Pins down the conversion of a local time and its nanoseconds to float seconds since midnight. At
// fills in only the time fields, so the date stays zero.
std::tm At(int hour, int minute, int second) {
  std::tm local{};
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  return local;
}

TEST(TerminalClockTest, TimeOfDayCountsFromLocalMidnight) {
  struct Case {
    std::tm local;
    long nanoseconds;
    float expected;
  };
  // The third row is 12 * 3600 + 30 * 60 + 15 = 45015, plus a quarter second.
  const std::vector<Case> cases = {
      {At(0, 0, 0), 0, 0.0f},
      {At(0, 0, 1), 500'000'000, 1.5f},
      {At(12, 30, 15), 250'000'000, 45015.25f},
      {At(23, 59, 59), 0, 86399.0f},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(SecondsSinceMidnight(c.local, c.nanoseconds), c.expected);
}

TEST(TerminalClockTest, TheLastMomentsOfTheDayStayBelowMidnight) {
  // In single precision 86399.999 rounds to 86400; a leap second reads 86400 and more.
  for (const std::tm& local : {At(23, 59, 59), At(23, 59, 60)}) {
    const float t = SecondsSinceMidnight(local, 999'999'999);
    EXPECT_LT(t, 86400.0f);
    // The lower bound rules out a result that wrapped round to the start of the day.
    EXPECT_GT(t, 86399.9f);
  }
}

}  // namespace
