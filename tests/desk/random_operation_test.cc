// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/desk_fixture.h"

namespace {

// An operator hammering the desk: random keys, function keys and pauses. Whatever happens,
// only well-formed commands reach the line, the monitor stays in its columns and the desk ends
// only through F10.
class RandomOperationTest : public DeskFixture {
 protected:
  static bool WellFormed(const std::vector<uint8_t>& c) {
    if (c.size() == 1) return c[0] == 32;  // switch-off
    if (c.size() != 2) return false;
    const int first = c[0], second = c[1];
    if (first == 96 || first == 97) return second == first;
    if (first <= 31) return second >= 1 && second <= 80;  // speed
    if (first >= 64 && first <= 79) return second == 10 || second == 20 || second == 30;
    if (first == 33 || first == 34) return second >= 1 && second <= 10;  // solenoids
    return false;
  }
};

TEST_F(RandomOperationTest, OnlyWellFormedCommandsReachTheLine) {
  const std::string keys = "QWERTZUIOPqwertzuiopXYCVxycv0123456789:ASDFGHJasdfghjBKLM \r";
  for (unsigned seed = 1; seed <= 4; ++seed) {
    std::mt19937 random(seed);
    start(WithInterface());
    bool ended = false;
    for (int action = 0; action < 400 && !ended; ++action) {
      const auto pick = random() % 100;
      if (pick < 5) {
        fake.pressF1();
      } else if (pick < 10) {
        fake.pressF2();
      } else if (pick < 25) {
        ended = runFor(static_cast<double>(random() % 3000) / 1000.0).has_value();
        continue;
      } else {
        fake.type(std::string(1, keys[random() % keys.size()]));
      }
      ended = runUntilIdle().has_value();
    }
    fake.pressF10();
    if (!ended) {
      EXPECT_EQ(runUntilIdle(), 0) << "seed " << seed;
    }
    for (const auto& write : fake.writes()) {
      EXPECT_TRUE(WellFormed(write.bytes)) << "seed " << seed << ": " << int(write.bytes[0]);
    }
    for (int column = 77; column <= 80; ++column) {
      EXPECT_EQ(desk->console.cell(25, column), Cell{}) << "seed " << seed;
    }
  }
}

}  // namespace
