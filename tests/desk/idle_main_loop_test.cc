// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "desk/desk.h"
#include "support/desk_fixture.h"

namespace {

// The started desk's main loop with nothing to do: it gives up the processor between ticks.
class IdleMainLoopTest : public DeskFixture {
 protected:
  void SetUp() override { start(); }
};

TEST_F(IdleMainLoopTest, TheIdleMainLoopWakesOnlyForTheTick) {
  const uint64_t before = fake.servicePoints();
  runFor(10.0);
  // One wake-up per tick; each tick runs its handler's own service points, two for each of
  // the 80 records its momentum scan visits. A spinning loop would make tens of thousands.
  EXPECT_LT(fake.servicePoints() - before, 10 * 200u);
  EXPECT_GE(fake.idles(), 10);
}

TEST_F(IdleMainLoopTest, TheIdleDeskServesEveryTickAsItFallsDueAndTheRhythmDoesNotDrift) {
  std::vector<double> tickTimes;
  desk->events.bind(EventId::kTick, [&] { tickTimes.push_back(desk->terminal.steadySeconds()); });
  const double firstDue = desk->tick.nextDue;
  runFor(60.5);
  ASSERT_EQ(tickTimes.size(), 60u);
  for (std::size_t k = 0; k < tickTimes.size(); ++k) {
    const double due = firstDue + static_cast<double>(k);
    EXPECT_GE(tickTimes[k], due) << "tick " << k;
    EXPECT_LT(tickTimes[k], due + 0.0005) << "tick " << k;
  }
}

}  // namespace
