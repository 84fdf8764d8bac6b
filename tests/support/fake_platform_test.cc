// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/fake_platform.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/desk_core.h"
#include "core/service_point.h"
#include "core/settings.h"
#include "core/waits.h"
#include "desk/desk.h"
#include "support/desk_fixture.h"

namespace {

// Loops that never end, as a wait whose way out is never seen would make them. Each fails the
// case at once, naming its own service point, instead of running into ctest's time limit.
[[noreturn]] void SpinWithoutTheClock(DeskCore& desk) {
  for (;;) ServeEvents(desk);
}

[[noreturn]] void SpinReadingTheClock(DeskCore& desk) {
  for (;;) {
    ServeEvents(desk);
    (void)desk.terminal.steadySeconds();
  }
}

[[noreturn]] void SpinIdlingPastTheDeadline(DeskCore& desk) {
  // The deadline is read once and never moved, so the clock has reached it by the time IdleUntil
  // runs and there is nothing left to sleep. The loop looks like a wait but makes no progress.
  const double deadline = desk.terminal.steadySeconds();
  for (;;) {
    ServeEvents(desk);
    IdleUntil(desk, deadline);
  }
}

// The whole desk after its start-up: its tick runs, and every service point reads the clock.
[[noreturn]] void SpinTheStartedDesk(Desk& desk) {
  for (;;) ServeEvents(desk);
}

[[noreturn]] void IdleForEver(DeskCore& desk) {
  for (;;) {
    ServeEvents(desk);
    // Each round sleeps a virtual second, which restarts the count of passes without progress, so
    // only the limit on virtual time can end this loop.
    Idle(desk, 1.0);
  }
}

// What ended `loop` on `platform`, or "" if nothing of that kind did.
template <typename Ending>
std::string EndingOf(void (*loop)(DeskCore&), FakePlatform& platform) {
  // This desk has had no start-up, so no tick runs on it. Only an Ending is caught below; any
  // other exception leaves this function and fails the case, so a loop stopped for another reason
  // is not mistaken for the expected one.
  DeskCore desk{platform, Settings{}};
  try {
    loop(desk);
  } catch (const Ending& ending) {
    return ending.what();
  }
  return "";
}

TEST(GoingRoundForEverTest, ALoopThatSpinsFailsNamingItsServicePointWhetherOrNotTheClockMoves) {
  struct Case {
    void (*loop)(DeskCore&);
    const char* servicePoint;
  };
  for (const Case& spin : {Case{SpinWithoutTheClock, "(SpinWithoutTheClock)"},
                           Case{SpinReadingTheClock, "(SpinReadingTheClock)"},
                           Case{SpinIdlingPastTheDeadline, "(SpinIdlingPastTheDeadline)"}}) {
    // Each loop gets a fresh platform, because servicePoints() is compared with an absolute count
    // below.
    FakePlatform fake;
    const std::string message = EndingOf<FakeDeskSpins>(spin.loop, fake);
    EXPECT_NE(message.find("spinning"), std::string::npos) << spin.servicePoint;
    EXPECT_NE(message.find("fake_platform_test.cc:"), std::string::npos) << message;
    EXPECT_NE(message.find(spin.servicePoint), std::string::npos) << message;
    // A round holds one service point and nothing restarts the count, so the limit itself is still
    // allowed and the next pass throws: with a limit of 5, the sixth.
    EXPECT_EQ(fake.servicePoints(), FakePlatform::kMostPassesWithoutProgress + 1)
        << spin.servicePoint;
  }
}

class StartedDeskGoingRoundForEverTest : public DeskFixture {};

TEST_F(StartedDeskGoingRoundForEverTest, ASpinningDeskFailsNamingItsServicePoint) {
  start();
  std::string message;
  try {
    // EndingOf builds a DeskCore of its own, so the desk started by the fixture needs a separate
    // catch.
    SpinTheStartedDesk(*desk);
  } catch (const FakeDeskSpins& spinning) {
    message = spinning.what();
  }
  EXPECT_NE(message.find("(SpinTheStartedDesk)"), std::string::npos) << message;
}

TEST(GoingRoundForEverTest, SpinningBeforeTheTickRunsIsCaughtThoughTheClockNeverMoves) {
  FakePlatform fake;
  const double before = fake.steadyNow();
  EXPECT_NE(EndingOf<FakeDeskSpins>(SpinWithoutTheClock, fake).find("(SpinWithoutTheClock)"),
            std::string::npos);
  // Exact equality is meant: the count of passes alone must end the loop, without the clock moving
  // at all.
  EXPECT_EQ(fake.steadyNow(), before);
}

TEST(GoingRoundForEverTest, ALoopThatIdlesForEverRunsOutOfVirtualTimeNamingItsServicePoint) {
  FakePlatform fake;
  const std::string message = EndingOf<FakeClockRanOut>(IdleForEver, fake);
  EXPECT_NE(message.find("3600 s"), std::string::npos) << message;
  EXPECT_NE(message.find("(IdleForEver)"), std::string::npos) << message;
}

TEST(GoingRoundForEverTest, AWaitThatSleepsAKeyReadOrAWriteStartsTheCountAfreshAndNothingElse) {
  FakePlatform fake;
  DeskCore desk{fake, Settings{}};
  ASSERT_TRUE(fake.openChannel("2400").done());
  const auto afterTwoPasses = [&](const std::function<void()>& step) {
    ServeEvents(desk);
    ServeEvents(desk);
    step();
    return fake.passesWithoutProgress();
  };
  // The count carries over from one check to the next, so their order matters. Two passes give 2;
  // a wait whose deadline is already reached restarts nothing, so 2 + 2 = 4; half a second of
  // sleep then takes 6 back to 0.
  EXPECT_EQ(afterTwoPasses([] {}), 2u);
  EXPECT_EQ(afterTwoPasses([&] { fake.waitForKeyOrDeadline(fake.steadyNow()); }), 4u);
  EXPECT_EQ(afterTwoPasses([&] { fake.waitForKeyOrDeadline(fake.steadyNow() + 0.5); }), 0u);
  fake.type("x");  // read by the first of the two service points
  // The first pass reads the key and restarts the count, and the second makes it 1.
  EXPECT_EQ(afterTwoPasses([] {}), 1u);
  // Two more passes bring the count to 3 before the write clears it.
  EXPECT_EQ(afterTwoPasses([&] { (void)fake.writeChannel(std::vector<uint8_t>{0x60}); }), 0u);
}

}  // namespace
