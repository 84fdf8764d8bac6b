// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "desk/error_handling.h"
#include "desk/startup.h"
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
  size_t startUpWrites = 0;
};

// The layout may have run on unattended meanwhile: once the line answers it gets STOP, so that
// the halt on the screen is the layout's, and then the command that timed out.
TEST_F(HandshakeTimeoutTest, HaltsAndOnceTheLineAnswersSendsStopThenTheCommand) {
  const uint64_t mark = echoed();
  const int attemptsBefore = fake.writeAttempts();
  fake.failWrites(3);
  EXPECT_FALSE(send(SpeedCommand(5, 7, false)));
  EXPECT_EQ(fake.writeAttempts() - attemptsBefore, 5);  // the command, STOP three times, again
  EXPECT_EQ(commandsSince(startUpWrites), (std::vector<std::vector<uint8_t>>{{97, 97}, {7, 5}}));
  // The command's echo is not repeated; the STOP's appears once.
  EXPECT_EQ(echoedSince(mark), (std::vector<int>{7, 5, 97, 97}));
  EXPECT_EQ(text(20, 33, 47), " n o t h a l t ");
  EXPECT_EQ(desk->runningFlag, 0);
}

TEST_F(HandshakeTimeoutTest, ARetrySendsOnlyTheBytesThatHadNotGoneOut) {
  fake.failWrites(2, 1);  // the first byte leaves, the second times out, twice
  send(SpeedCommand(5, 7, false));
  // The rest of the half-sent command goes before the STOP, which would otherwise be its partner.
  EXPECT_EQ(commandsSince(startUpWrites), (std::vector<std::vector<uint8_t>>{{7}, {5}, {97, 97}}));
}

TEST_F(HandshakeTimeoutTest, TheHaltLastsUntilF2) {
  fake.failWrites(1);
  send(SpeedCommand(5, 7, false));
  EXPECT_EQ(desk->runningFlag, 0);
  fake.pressF2();
  runUntilIdle();
  EXPECT_EQ(commandsSince(startUpWrites),
            (std::vector<std::vector<uint8_t>>{{97, 97}, {7, 5}, {96, 96}}));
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
  EXPECT_EQ(commandsSince(startUpWrites), (std::vector<std::vector<uint8_t>>{{97, 97}, {7, 5}}));
  runUntilIdle();
  // In the order pressed, each handler to its end: F1's STOP, then F2's GO.
  EXPECT_EQ(commandsSince(startUpWrites),
            (std::vector<std::vector<uint8_t>>{{97, 97}, {7, 5}, {97, 97}, {96, 96}}));
  EXPECT_EQ(desk->runningFlag, 1);
}

TEST_F(HandshakeTimeoutTest, F10BetweenAttemptsTriesItsStopOnceAndEndsSayingItFailed) {
  fake.failWrites(1000);
  int attempt = 0;
  fake.beforeWriteAttempt = [&] {
    if (++attempt == 2) fake.pressF10();
  };
  const uint64_t mark = echoed();
  EXPECT_EQ(send(SpeedCommand(5, 7, false)), 57);
  EXPECT_EQ(attempt, 3);  // the command, the recovery's STOP, F10's STOP
  EXPECT_EQ(echoedSince(mark), (std::vector<int>{7, 5, 97, 97, 97, 97}));
  EXPECT_FALSE(fake.channelIsOpen());
  ASSERT_EQ(desk->wayOutNotes.size(), 1u);
  EXPECT_EQ(desk->wayOutNotes[0], "STOP not delivered: fake write timed out");
}

// Part of a command has gone out when F10 is pressed between the attempts. A STOP right after
// that part would be read as its missing byte, so the rest of the command goes first, and
// without it the STOP stays off the line.
TEST_F(HandshakeTimeoutTest, F10AfterPartOfACommandSendsTheRestBeforeTheStopOrNoStop) {
  struct Case {
    const char* line;
    int laterFailures;  // attempts that time out after F10, sending nothing
    std::vector<std::vector<uint8_t>> writes;
    int status;
  };
  const Case cases[] = {
      {"answers again", 1, {{7}, {5}, {97, 97}}, 0},
      {"stays silent", 1000, {{7}}, 57},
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
    EXPECT_EQ(send(SpeedCommand(5, 7, false)), c.status) << c.line;
    EXPECT_EQ(commandsSince(startUpWrites), c.writes) << c.line;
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
  EXPECT_EQ(send(SpeedCommand(5, 7, false)), 57);
  // The recovery's STOP and F10's, none of F1.
  EXPECT_EQ(echoedSince(mark), (std::vector<int>{7, 5, 97, 97, 97, 97}));
}

// Nobody waits for a stalled line on the way out: a closed window or a dropped connection sends
// no second F10. F10's STOP gets one attempt, bounded to a second, then the desk says so.
TEST_F(HandshakeTimeoutTest, F10sOwnStopOnASilentLineGetsOneAttemptOfAtMostASecond) {
  fake.writeTimeoutSeconds = 10;
  fake.failWrites(1000);
  const int attemptsBefore = fake.writeAttempts();
  fake.pressF10();
  const double pressed = fake.steadyNow();
  EXPECT_EQ(runUntilIdle(), 57);
  EXPECT_EQ(fake.writeAttempts() - attemptsBefore, 1);
  EXPECT_LE(fake.steadyNow() - pressed, 1.01);
  EXPECT_TRUE(commandsSince(startUpWrites).empty());
  ASSERT_EQ(desk->wayOutNotes.size(), 1u);
  EXPECT_EQ(desk->wayOutNotes[0], "STOP not delivered: fake write timed out");
}

TEST_F(HandshakeTimeoutTest, ATimedOutOpenIsRetriedAndTheLineGetsStopInsteadOfGo) {
  fake.failOpens(2);
  fake.pressF2();
  runUntilIdle();
  EXPECT_TRUE(fake.channelIsOpen());
  EXPECT_EQ(commandsSince(startUpWrites), (std::vector<std::vector<uint8_t>>{{97, 97}}));
  EXPECT_EQ(desk->runningFlag, 0);  // the halt shown is the layout's, until the next F2
  EXPECT_EQ(text(20, 33, 47), " n o t h a l t ");
  fake.pressF2();
  runUntilIdle();
  EXPECT_EQ(commandsSince(startUpWrites), (std::vector<std::vector<uint8_t>>{{97, 97}, {96, 96}}));
  EXPECT_EQ(desk->runningFlag, 1);
}

TEST_F(HandshakeTimeoutTest, F10WhileAnOpenKeepsTimingOutEndsTheDeskSayingStopFailed) {
  // F2 closes the channel and reopens it; the interface stays silent and F10 is pressed.
  bool pressed = false;
  fake.afterClose = [&] {
    if (!pressed) fake.pressF10();
    pressed = true;
  };
  fake.failOpens(1000);
  fake.pressF2();
  EXPECT_EQ(runUntilIdle(), 57);
  EXPECT_EQ(text(20, 33, 47), " n o t h a l t ");
}

// A stalled line (the interface holds CTS low, or takes no byte) keeps each write waiting up to
// ten seconds: F1 and F10 must not wait that long. F1 halts at once and F10 ends the desk within
// a second.
class StalledLineTest : public HandshakeTimeoutTest {
 protected:
  void stall() {
    fake.writeTimeoutSeconds = 10;
    fake.failWrites(1000);
    begin = fake.steadyNow();
    fake.atTime(begin + 0.5, [&] { haltShownAt = text(20, 33, 47); });
  }
  double begin = 0;
  std::string haltShownAt;
};

TEST_F(StalledLineTest, F1HaltsAtOnce) {
  stall();
  fake.atTime(begin + 0.3, [&] { fake.pressF1(); });
  fake.atTime(begin + 3.0, [&] { fake.pressF10(); });
  EXPECT_EQ(send(SpeedCommand(5, 7, false)), 57);
  EXPECT_EQ(haltShownAt, " n o t h a l t ");
  EXPECT_LT(fake.steadyNow() - begin, 4.1);
}

TEST_F(StalledLineTest, F10EndsTheDeskWithinASecond) {
  stall();
  fake.atTime(begin + 0.3, [&] { fake.pressF10(); });
  EXPECT_EQ(send(SpeedCommand(5, 7, false)), 57);
  EXPECT_LT(fake.steadyNow() - begin, 1.4);
  ASSERT_EQ(desk->wayOutNotes.size(), 1u);
  EXPECT_EQ(desk->wayOutNotes[0], "STOP not delivered: fake write timed out");
}

}  // namespace
