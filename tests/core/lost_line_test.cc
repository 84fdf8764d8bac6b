#include <gtest/gtest.h>

#include "core/error_handling.h"
#include "core/startup.h"
#include "link/commands.h"
#include "link/send_command.h"
#include "support/desk_fixture.h"
#include "support/line_commands.h"

namespace {

// The adapter is unplugged or reset by interference: the desk must not end and leave the trains
// running, but wait for the device and stop the layout first once it is back.
class LostLineTest : public DeskFixture {
 protected:
  void SetUp() override {
    start(WithInterface());
    mark = fake.writes().size();
  }
  std::optional<int> send(const Command& command) {
    return RunGuarded(*desk, [&] { SendCommand(*desk, command); });
  }
  /// The line comes back `seconds` from now.
  void restoreLineAfter(double seconds) {
    fake.atTime(fake.steadyNow() + seconds, [&] { fake.restoreLine(); });
  }
  size_t mark = 0;
};

TEST_F(LostLineTest, HaltsReopensEveryHalfSecondAndSendsStopBeforeTheInterruptedCommand) {
  fake.loseLine();
  restoreLineAfter(1.7);
  const double lost = fake.steadyNow();
  EXPECT_FALSE(send(SpeedCommand(5, 7, false)));
  EXPECT_EQ(CommandsSince(fake, mark), (std::vector<Bytes>{{97, 97}, {7, 5}}));
  EXPECT_EQ(text(20, 33, 47), " n o t h a l t ");
  EXPECT_EQ(desk->runningFlag, 0);
  EXPECT_TRUE(fake.channelIsOpen());
  // Opens at about 0.5, 1.0, 1.5 and 2.0 s; the fourth finds the device.
  const std::vector<double>& opens = fake.openAttempts();
  ASSERT_GE(opens.size(), 4u);
  const std::vector<double> recovery(opens.end() - 4, opens.end());
  for (size_t i = 0; i < recovery.size(); ++i) {
    EXPECT_NEAR(recovery[i] - lost, 0.5 * static_cast<double>(i + 1), 0.01) << i;
  }
  EXPECT_EQ(fake.channelLog().back(), "open COM1:2400,N,8,2,cs10000");
}

TEST_F(LostLineTest, TheHaltStaysUntilF2AndKeysTypedMeanwhileDoNotAct) {
  fake.loseLine();
  restoreLineAfter(1.0);
  fake.atTime(fake.steadyNow() + 0.2, [&] { fake.type("1"); });
  EXPECT_FALSE(typeAndRun("X"));
  EXPECT_FALSE(typeAndRun("1"));
  EXPECT_EQ(CommandsSince(fake, mark), (std::vector<Bytes>{{97, 97}, {1, 5}}));
  fake.pressF2();
  runUntilIdle();
  EXPECT_EQ(desk->runningFlag, 1);
  EXPECT_FALSE(typeAndRun("X"));
  EXPECT_EQ(CommandsSince(fake, mark), (std::vector<Bytes>{{97, 97}, {1, 5}, {96, 96}, {2, 5}}));
}

// The interface holds the 7 and would pair it with the STOP's first byte: speed 7 for
// locomotive 97. The rest of the command goes first, without the byte that had gone out.
TEST_F(LostLineTest, TheRestOfAHalfSentCommandGoesOutBeforeTheStop) {
  fake.loseLine(1);
  restoreLineAfter(0.7);
  send(SpeedCommand(5, 7, false));
  EXPECT_EQ(fake.lineBytes(), (std::vector<uint8_t>{96, 96, 96, 96, 7, 5, 97, 97}));
}

TEST_F(LostLineTest, TheRestOfAHalfSentCommandLostAgainIsNotSentTwice) {
  fake.loseLine(1);
  fake.atTime(fake.steadyNow() + 0.7, [&] {
    fake.restoreLine();
    fake.failWrites(1);  // the first write after the return times out before any byte
  });
  send(SpeedCommand(5, 7, false));
  EXPECT_EQ(fake.lineBytes(), (std::vector<uint8_t>{96, 96, 96, 96, 7, 5, 97, 97}));
}

TEST_F(LostLineTest, TheRecoveryStopIsEchoedOnceOnTheMonitor) {
  const uint64_t echoMark = echoed();
  fake.loseLine();
  restoreLineAfter(1.2);
  send(SpeedCommand(5, 7, false));
  EXPECT_EQ(echoedSince(echoMark), (std::vector<int>{7, 5, 97, 97}));
}

TEST_F(LostLineTest, F10BetweenAttemptsEndsTheDeskWithoutWaitingForTheLine) {
  fake.loseLine();
  fake.atTime(fake.steadyNow() + 1.2, [&] { fake.pressF10(); });
  EXPECT_EQ(send(SpeedCommand(5, 7, false)), 0);
  EXPECT_TRUE(CommandsSince(fake, mark).empty());
  EXPECT_FALSE(fake.channelIsOpen());
}

// As with a silent interface, F10's own STOP waits for the line, and F10 again gives up on it.
TEST_F(LostLineTest, ALineLostUnderF10sOwnStopEndsTheDeskAtTheNextF10) {
  fake.loseLine();
  fake.pressF10();
  fake.atTime(fake.steadyNow() + 1.2, [&] { fake.pressF10(); });
  EXPECT_EQ(runUntilIdle(), 0);
  EXPECT_TRUE(CommandsSince(fake, mark).empty());
}

TEST_F(LostLineTest, F1PressedWhileTheLineIsGoneIsServedOnceItIsBack) {
  fake.loseLine();
  restoreLineAfter(0.7);
  fake.atTime(fake.steadyNow() + 0.3, [&] { fake.pressF1(); });
  send(SpeedCommand(5, 7, false));
  runUntilIdle();
  EXPECT_EQ(CommandsSince(fake, mark), (std::vector<Bytes>{{97, 97}, {7, 5}, {97, 97}}));
}

TEST_F(LostLineTest, AnUnpluggedDeviceAtF2IsWaitedForNotAnErrorEnd) {
  fake.loseLine();
  restoreLineAfter(1.1);
  fake.pressF2();
  EXPECT_FALSE(runUntilIdle());
  // The STOP on return, then F2 carries on with its GO.
  EXPECT_EQ(CommandsSince(fake, mark), (std::vector<Bytes>{{97, 97}, {96, 96}}));
}

TEST(LostLineAtStartUpTest, AMissingDeviceAtStartUpIsStillAnErrorEnd) {
  FakePlatform fake;
  fake.loseLine();
  Desk desk(fake, fake, WithInterface());
  EXPECT_EQ(RunGuarded(desk, [&] { StartUp(desk); }), 68);
  EXPECT_TRUE(fake.writes().empty());
}

}  // namespace

namespace {

// F10 while the desk waits for the line, after it had sent the rest of a half-sent command and
// half of its recovery STOP: the interface holds that half STOP, so its other half goes first,
// once, and F10's STOP after it. Sending the command's rest again, or F10's STOP right away,
// would pair bytes of different commands on the line.
TEST_F(LostLineTest, F10WhileTheRecoveryStopIsHalfSentFinishesItOnceBeforeItsOwnStop) {
  fake.loseLine(1);  // the command's first byte leaves, then the line goes
  restoreLineAfter(1.2);
  bool halfStop = false;
  fake.beforeWriteAttempt = [&] {
    // Once the rest of the command is out (after start-up's GO twice), the line times out
    // after one byte of the STOP.
    if (!halfStop && fake.lineBytes().size() == 4 + 2) {
      halfStop = true;
      fake.failWrites(1, 1);
      fake.pressF10();
    }
  };
  EXPECT_EQ(send(SpeedCommand(5, 7, false)), 0);
  const std::vector<uint8_t> line = fake.lineBytes();
  EXPECT_EQ(std::vector<uint8_t>(line.begin() + 4, line.end()),
            (std::vector<uint8_t>{7, 5, 97, 97, 97, 97}));
}

}  // namespace
