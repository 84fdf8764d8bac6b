// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/keyboard.h"

#include <gtest/gtest.h>

#include <string>

#include "core/desk_core.h"
#include "core/events.h"
#include "support/fake_platform.h"

namespace {

// The keyboard on the event model alone, as start-up leaves it: F1 switched on and the desk
// running.
class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    desk.events.enable(EventId::kF1);
    desk.runningFlag = 1;
  }
  std::string waitingKeys() const {
    std::string keys;
    for (const KeyText& k : desk.keyboard.waiting) keys += k;
    return keys;
  }
  FakePlatform fake;
  DeskCore desk{fake, Settings{}};
};

// Like the PC's typeahead buffer: fifteen keys wait; one typed while it is full is lost, and
// F1 is never lost, since it does not wait in the buffer. Its press drops the keys that wait.
TEST_F(KeyboardTest, FifteenKeysWaitAndTheNewestIsLostWhenTheBufferIsFull) {
  fake.type("abcdefghijklmnopqrst");
  DetectEvents(desk);
  EXPECT_EQ(waitingKeys(), "abcdefghijklmno");
  fake.type("u");
  fake.pressF1();
  DetectEvents(desk);
  EXPECT_TRUE(desk.events.occurred(EventId::kF1));
  EXPECT_EQ(waitingKeys(), "");
}

}  // namespace
