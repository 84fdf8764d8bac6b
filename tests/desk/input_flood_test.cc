// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/desk_probe.h"
#include "core/events.h"
#include "core/keyboard.h"
#include "desk/desk.h"
#include "support/desk_fixture.h"

namespace {

/// The steady times at which ticks and F1 were served.
class ServedTimes : public DeskProbe {
 public:
  explicit ServedTimes(FakePlatform& fake) : fake_(fake) {}
  void sendStarted(std::span<const uint8_t>) override {}
  void sendFinished(std::span<const uint8_t>) override {}
  void eventServing(EventId id) override {
    if (id == EventId::kTick) ticks.push_back(fake_.steadyNow());
    if (id == EventId::kF1) halts.push_back(fake_.steadyNow());
  }
  void eventServed(EventId) override {}
  void runningFlagPassed() override {}

  std::vector<double> ticks;
  std::vector<double> halts;

 private:
  FakePlatform& fake_;
};

class InputFloodTest : public DeskFixture {};

// Before, the desk read input for as long as any was waiting: F1 pressed in a paste was served
// seconds late, and a solenoid stayed on until the tick came.
TEST_F(InputFloodTest, AFloodOfInputDelaysNeitherTheHaltNorTheTick) {
  start(WithInterface());
  ServedTimes served(fake);
  desk->probe = &served;
  // A paste of digits, each of which throws a turnout, with F1 in the middle; two seconds of
  // reading at the fake's cost of a read.
  constexpr size_t kKeys = 2'000'000;
  constexpr size_t kF1At = kKeys / 2;
  fake.flood(
      kKeys, [](size_t i) { return i == kF1At ? key::Extended(key::kF1) : KeyText("1"); }, 4096);
  // F10 ends the desk from the running-flag wait that the halt left a turnout's handler in.
  fake.atTime(fake.steadyNow() + 3.0, [&] { fake.pressF10(); });
  EXPECT_EQ(runFor(4.0), 0);
  desk->probe = nullptr;
  ASSERT_EQ(fake.floodKeysRead(), kKeys);

  ASSERT_EQ(fake.floodExtendedKeyArrivals().size(), 1u);
  ASSERT_EQ(served.halts.size(), 1u);
  // One read takes what the terminal's buffer holds: F1 is found and served with it.
  EXPECT_LT(served.halts[0] - fake.floodExtendedKeyArrivals()[0], 0.01);
  ASSERT_GE(served.ticks.size(), 3u);
  for (size_t i = 1; i < served.ticks.size(); ++i) {
    EXPECT_NEAR(served.ticks[i] - served.ticks[i - 1], 1.0, 0.01) << "tick " << i;
  }
}

}  // namespace
