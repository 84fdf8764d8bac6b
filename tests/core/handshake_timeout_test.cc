#include <gtest/gtest.h>

#include "core/error_handling.h"
#include "core/startup.h"
#include "link/commands.h"
#include "link/send_command.h"
#include "support/desk_fixture.h"

namespace {

// The interface does not raise CTS in time: the desk halts and repeats the write.
class HandshakeTimeoutTest : public DeskFixture {
 protected:
  void SetUp() override {
    start(WithInterface());
    startUpWrites = fake.writes().size();
  }
  std::optional<int> send(const Command& command) {
    return RunGuarded(*desk, [&] { SendCommand(*desk, command); });
  }
  std::vector<std::vector<uint8_t>> writesSinceStartUp() const {
    std::vector<std::vector<uint8_t>> all;
    for (size_t i = startUpWrites; i < fake.writes().size(); ++i) {
      all.push_back(fake.writes()[i].bytes);
    }
    return all;
  }
  size_t startUpWrites = 0;
};

TEST_F(HandshakeTimeoutTest, HaltsAndRetriesUntilTheLineAnswersThenGoesOn) {
  const uint64_t mark = echoed();
  const int attemptsBefore = fake.writeAttempts();
  fake.failWrites(3);
  EXPECT_FALSE(send(SpeedCommand(5, 7, false)));
  EXPECT_EQ(fake.writeAttempts() - attemptsBefore, 4);
  EXPECT_EQ(writesSinceStartUp(), (std::vector<std::vector<uint8_t>>{{7, 5}}));
  EXPECT_EQ(echoedSince(mark), (std::vector<int>{7, 5}));  // the echo is not repeated
  EXPECT_EQ(text(20, 33, 47), " n o t h a l t ");
  EXPECT_EQ(desk->runningFlag, 0);
}

TEST_F(HandshakeTimeoutTest, ARetrySendsOnlyTheBytesThatHadNotGoneOut) {
  fake.failWrites(2, 1);  // the first byte leaves, the second times out, twice
  send(SpeedCommand(5, 7, false));
  EXPECT_EQ(writesSinceStartUp(), (std::vector<std::vector<uint8_t>>{{7}, {5}}));
}

TEST_F(HandshakeTimeoutTest, NoStopIsSentAndF2LiftsTheHalt) {
  fake.failWrites(1);
  send(SpeedCommand(5, 7, false));
  fake.pressF2();
  runUntilIdle();
  EXPECT_EQ(writesSinceStartUp(), (std::vector<std::vector<uint8_t>>{{7, 5}, {96, 96}}));
  EXPECT_EQ(desk->runningFlag, 1);
}

TEST_F(HandshakeTimeoutTest, F1AndF2PressedDuringTheAttemptsAreServedAfterTheWrite) {
  fake.failWrites(2);
  int attempt = 0;
  fake.beforeWriteAttempt = [&] {
    if (++attempt == 2) {
      fake.pressF1();
      fake.pressF2();
    }
  };
  send(SpeedCommand(5, 7, false));
  EXPECT_EQ(writesSinceStartUp(), (std::vector<std::vector<uint8_t>>{{7, 5}}));
  runUntilIdle();
  // F1 first; F2 is served inside F1's handler, before its STOP.
  EXPECT_EQ(writesSinceStartUp(), (std::vector<std::vector<uint8_t>>{{7, 5}, {96, 96}, {97, 97}}));
}

TEST_F(HandshakeTimeoutTest, F10BetweenAttemptsTriesItsStopOnceAndEnds) {
  fake.failWrites(1000);
  int attempt = 0;
  fake.beforeWriteAttempt = [&] {
    if (++attempt == 2) fake.pressF10();
  };
  const uint64_t mark = echoed();
  EXPECT_EQ(send(SpeedCommand(5, 7, false)), 0);
  EXPECT_EQ(attempt, 3);  // two of the command, one of the STOP
  EXPECT_EQ(echoedSince(mark), (std::vector<int>{7, 5, 97, 97}));
  EXPECT_FALSE(fake.channelIsOpen());
}

// Part of a command has gone out when F10 is pressed between the attempts. A STOP right after
// that part would be read as its missing byte, so the rest of the command goes first, and
// without it the STOP stays off the line.
TEST_F(HandshakeTimeoutTest, F10AfterPartOfACommandSendsTheRestBeforeTheStopOrNoStop) {
  struct Case {
    const char* line;
    int laterFailures;  // attempts that time out after F10, sending nothing
    std::vector<std::vector<uint8_t>> writes;
  };
  const Case cases[] = {
      {"answers again", 1, {{7}, {5}, {97, 97}}},
      {"stays silent", 1000, {{7}}},
  };
  for (const Case& c : cases) {
    SetUp();
    fake.failWrites(1, 1);  // the first byte leaves, the second times out
    int attempt = 0;
    fake.beforeWriteAttempt = [&] {
      if (++attempt != 2) return;
      fake.pressF10();
      fake.failWrites(c.laterFailures, 0);
    };
    EXPECT_EQ(send(SpeedCommand(5, 7, false)), 0) << c.line;
    EXPECT_EQ(writesSinceStartUp(), c.writes) << c.line;
    fake.beforeWriteAttempt = nullptr;
    fake.failWrites(0);
  }
}

TEST_F(HandshakeTimeoutTest, AnF1PressedWithF10BetweenAttemptsIsNotServedOnTheWayOut) {
  fake.failWrites(1000);
  int attempt = 0;
  fake.beforeWriteAttempt = [&] {
    if (++attempt == 2) {
      fake.pressF1();
      fake.pressF10();
    }
  };
  const uint64_t mark = echoed();
  EXPECT_EQ(send(SpeedCommand(5, 7, false)), 0);
  EXPECT_EQ(echoedSince(mark), (std::vector<int>{7, 5, 97, 97}));
}

TEST_F(HandshakeTimeoutTest, F10sOwnStopIsRetriedUntilF10IsPressedAgain) {
  fake.failWrites(1000);
  int attempt = 0;
  fake.beforeWriteAttempt = [&] {
    if (++attempt == 3) fake.pressF10();
  };
  fake.pressF10();
  EXPECT_EQ(runUntilIdle(), 0);
  EXPECT_EQ(attempt, 4);  // three retries of the STOP, one more after the second F10
}

TEST_F(HandshakeTimeoutTest, F10sStopGoesOutOnceTheLineAnswers) {
  fake.failWrites(2);
  fake.pressF10();
  EXPECT_EQ(runUntilIdle(), 0);
  EXPECT_EQ(writesSinceStartUp(), (std::vector<std::vector<uint8_t>>{{97, 97}}));
}

TEST_F(HandshakeTimeoutTest, ATimedOutOpenIsRetriedToo) {
  fake.failOpens(2);
  fake.pressF2();
  runUntilIdle();
  EXPECT_TRUE(fake.channelIsOpen());
  EXPECT_EQ(writesSinceStartUp(), (std::vector<std::vector<uint8_t>>{{96, 96}}));
  EXPECT_EQ(desk->runningFlag, 1);  // F2's own last step
}

TEST_F(HandshakeTimeoutTest, F10WhileAnOpenKeepsTimingOutEndsTheDeskNormally) {
  // F2 closes the channel and reopens it; the interface stays silent and F10 is pressed.
  bool pressed = false;
  fake.afterClose = [&] {
    if (!pressed) fake.pressF10();
    pressed = true;
  };
  fake.failOpens(1000);
  fake.pressF2();
  EXPECT_EQ(runUntilIdle(), 0);
  EXPECT_EQ(text(20, 33, 47), " n o t h a l t ");
}

}  // namespace
