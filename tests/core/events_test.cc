// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/desk_core.h"
#include "support/fake_platform.h"

namespace {

// Handlers record what ran; a handler can serve further events to show nesting.
class EventServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // This handler serves one more event while it runs, so a marked F2 lands between "F1" and "F1
    // end"; with nothing else marked, the two entries stand side by side.
    events.bind(EventId::kF1, [this] {
      served.push_back("F1");
      events.serveOne(desk);  // a service point inside the handler
      served.push_back("F1 end");
    });
    events.bind(EventId::kF2, recordF2());
    events.bind(EventId::kF10, [this] { served.push_back("F10"); });
    events.bind(EventId::kTick, [this] {
      served.push_back("tick");
      events.serveOne(desk);
    });
    // Events start switched off, and an occurrence of one that is off leaves no mark, so each is
    // enabled here before a test raises it.
    for (EventId id : {EventId::kF1, EventId::kF2, EventId::kF10, EventId::kTick}) {
      events.enable(id);
    }
  }
  void serveAll() {
    while (events.anyReady()) events.serveOne(desk);
  }
  EventHandler recordF2() {
    return [this] { served.push_back("F2"); };
  }
  FakePlatform fake;
  DeskCore desk{fake, Settings{}};
  // Refers into desk, so it must be declared after it: members are initialised in the order of
  // their declaration.
  EventService& events = desk.events;
  std::vector<std::string> served;
};

TEST_F(EventServiceTest, AnEventThatIsOffIsNotMarked) {
  EventService fresh;
  fresh.occur(EventId::kF1);
  EXPECT_FALSE(fresh.occurred(EventId::kF1));
  EXPECT_FALSE(fresh.anyReady());
}

TEST_F(EventServiceTest, OneServiceServesOneEventInTheOrderTheyBecameReady) {
  events.occur(EventId::kF10);
  events.occur(EventId::kF2);
  events.serveOne(desk);
  EXPECT_EQ(served, (std::vector<std::string>{"F10"}));
  events.serveOne(desk);
  EXPECT_EQ(served, (std::vector<std::string>{"F10", "F2"}));
}

TEST_F(EventServiceTest, RepeatedOccurrencesWhileMarkedCountOnce) {
  events.occur(EventId::kF2);
  events.occur(EventId::kF2);
  serveAll();
  EXPECT_EQ(served, (std::vector<std::string>{"F2"}));
}

TEST_F(EventServiceTest, AnotherEventIsServedInsideAHandler) {
  events.occur(EventId::kF1);
  events.occur(EventId::kF2);
  serveAll();
  EXPECT_EQ(served, (std::vector<std::string>{"F1", "F2", "F1 end"}));
}

TEST_F(EventServiceTest, AHandlerIsNotReenteredAndItsSecondPressIsServedOnceAfter) {
  // The two presses leave one mark, and serveOne passes it over because F1's own handler is still
  // running. The rebinding also ends the chain: this handler presses F1 on each run, so without it
  // serveAll would not return.
  events.bind(EventId::kF1, [this] {
    served.push_back("F1");
    events.occur(EventId::kF1);  // pressed again while its handler runs
    events.occur(EventId::kF1);
    events.serveOne(desk);
    served.push_back("F1 end");
    events.bind(EventId::kF1, recordF2());  // the second run shows as "F2"
  });
  events.occur(EventId::kF1);
  serveAll();
  EXPECT_EQ(served, (std::vector<std::string>{"F1", "F1 end", "F2"}));
}

TEST_F(EventServiceTest, ATickDueDuringAHoldIsServedOnceAfterTheLastHold) {
  // Holds are counted: after two of them the first release leaves the tick held, and the serveOne
  // that follows still runs nothing.
  events.holdTick();
  events.holdTick();
  events.occur(EventId::kTick);
  events.occur(EventId::kTick);
  events.serveOne(desk);
  events.releaseTick();
  events.serveOne(desk);
  EXPECT_TRUE(served.empty());
  events.releaseTick();
  serveAll();
  EXPECT_EQ(served, (std::vector<std::string>{"tick"}));
}

TEST_F(EventServiceTest, AHeldTickBecomesReadyAtItsReleaseBehindEarlierKeys) {
  // Marked before F2 but then held, the tick takes its place in the order anew when it is
  // released, so F2 goes first.
  events.occur(EventId::kTick);
  events.holdTick();
  events.occur(EventId::kF2);
  events.releaseTick();
  serveAll();
  EXPECT_EQ(served, (std::vector<std::string>{"F2", "tick"}));
}

TEST_F(EventServiceTest, TheTickIsHeldWhileItRuns) {
  events.bind(EventId::kTick, [this] {
    served.push_back("tick");
    events.occur(EventId::kTick);
    events.serveOne(desk);
    EXPECT_EQ(events.tickHolds(), 1);
  });
  events.occur(EventId::kTick);
  // Single calls instead of serveAll: each run marks the tick again, so that loop would not end.
  // The mark made during the first run is what the second call serves.
  events.serveOne(desk);
  EXPECT_EQ(served.size(), 1u);
  EXPECT_EQ(events.tickHolds(), 0);
  events.serveOne(desk);
  EXPECT_EQ(served.size(), 2u);
}

TEST_F(EventServiceTest, NothingIsServedWhileTheErrorHandlerRuns) {
  events.occur(EventId::kF1);
  events.setHandlingError(true);
  events.serveOne(desk);
  EXPECT_TRUE(served.empty());
  // The refused service keeps the mark, so F1 is served later without a second press.
  EXPECT_TRUE(events.occurred(EventId::kF1));
  events.setHandlingError(false);
  events.serveOne(desk);
  EXPECT_EQ(served.front(), "F1");
}

}  // namespace
