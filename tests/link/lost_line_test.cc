// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <utility>

#include "core/waits.h"
#include "desk/error_handling.h"
#include "desk/startup.h"
#include "link/commands.h"
#include "link/send_command.h"
#include "support/desk_fixture.h"
#include "support/line_commands.h"
#include "support/trace_lines.h"

namespace {

// The adapter is unplugged or reset by interference: the desk must not end and leave the trains
// running, but wait for the device and stop the layout first once it is back.
class LostLineTest : public DeskFixture {
 protected:
  void SetUp() override {
    start(WithInterface());
    mark = fake.writes().size();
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
  EXPECT_EQ(send(SpeedCommand(5, 7, false)), 57);
  EXPECT_TRUE(CommandsSince(fake, mark).empty());
  EXPECT_FALSE(fake.channelIsOpen());
  ASSERT_EQ(desk->wayOutNotes.size(), 1u);
  // The device opened again refused itself: said as the error it is.
  EXPECT_EQ(desk->wayOutNotes[0], "STOP not delivered: error 68: fake device gone");
}

// The quit's own STOP is the first write to find the line gone: a closed window or a dropped
// connection sends no second F10, so the desk must not wait for the line. One more attempt on
// the device opened again, then the end, within a second.
TEST_F(LostLineTest, ALineLostUnderF10sOwnStopEndsTheDeskWithinASecond) {
  struct Case {
    const char* device;
    bool back;  // the device answers when it is opened again
    std::vector<Bytes> commands;
    int status;
  };
  const Case cases[] = {
      {"gone", false, {}, 57},
      {"back at once", true, {{97, 97}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    SetUp();
    fake.loseLine();
    if (c.back) fake.afterClose = [&] { fake.restoreLine(); };
    const int opensBefore = static_cast<int>(fake.openAttempts().size());
    fake.pressF10();
    const double pressed = fake.steadyNow();
    EXPECT_EQ(runUntilIdle(), c.status);
    EXPECT_EQ(CommandsSince(fake, mark), c.commands);
    EXPECT_EQ(static_cast<int>(fake.openAttempts().size()) - opensBefore, 1);
    EXPECT_LE(fake.steadyNow() - pressed, 1.0);
    fake.afterClose = nullptr;
    fake.restoreLine();
  }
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
  // The STOP on return; F2's GO is dropped, and the halt stays until the next F2.
  EXPECT_EQ(CommandsSince(fake, mark), (std::vector<Bytes>{{97, 97}}));
  EXPECT_EQ(desk->runningFlag, 0);
  EXPECT_EQ(text(20, 33, 47), " n o t h a l t ");
  EXPECT_FALSE(typeAndRun("x"));
  EXPECT_EQ(CommandsSince(fake, mark), (std::vector<Bytes>{{97, 97}}));  // keys do not act
  fake.pressF2();
  runUntilIdle();
  EXPECT_EQ(CommandsSince(fake, mark), (std::vector<Bytes>{{97, 97}, {96, 96}}));
  EXPECT_EQ(desk->runningFlag, 1);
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

namespace {

// The device name leads to something else at F2's reopen (a file that is no serial line, a
// device in use): the adapter was swapped or is on its way back. The desk halts and waits for
// it as for a lost line, instead of ending with the last speed still running.
TEST_F(LostLineTest, ADeviceRefusedAtF2sReopenIsALostLineNotAnErrorEnd) {
  for (int16_t refusal : {error::kDeviceFault, error::kDeviceUnavailable}) {
    SCOPED_TRACE(refusal);
    SetUp();
    RecordingTrace trace;
    desk->trace.attach(trace, fake.steadyNow(), "test");
    fake.openRefusal = refusal;
    fake.atTime(fake.steadyNow() + 1.1, [&] { fake.openRefusal = 0; });
    fake.pressF2();
    EXPECT_FALSE(runUntilIdle());
    EXPECT_EQ(CommandsSince(fake, mark), (std::vector<Bytes>{{97, 97}}));
    EXPECT_EQ(desk->runningFlag, 0);
    // The trace says the refusal as the error the desk would have ended with at start-up.
    const std::string reason =
        R"("reason": "error )" + std::to_string(refusal) + R"(: fake device refused")";
    int lost = 0;
    for (const std::string& line : trace.lines) {
      if (line.find(R"("event": "line-lost")") == std::string::npos) continue;
      ++lost;
      EXPECT_NE(line.find(reason), std::string::npos) << line;
    }
    EXPECT_EQ(lost, 1);
  }
}

// The line goes while F2's GO is on its way: on its return the GO is dropped, STOP goes out, and
// the halt stays in force until F2 is pressed again. Keys do not act meanwhile.
TEST_F(LostLineTest, ALineLostUnderF2sGoComesBackWithStopAndTheHalt) {
  bool lost = false;
  fake.beforeWriteAttempt = [&] {
    if (lost || fake.lineBytes().size() != 4) return;
    lost = true;
    fake.loseLine();
    fake.atTime(fake.steadyNow() + 0.7, [&] { fake.restoreLine(); });
  };
  fake.pressF2();
  EXPECT_FALSE(runUntilIdle());
  fake.beforeWriteAttempt = nullptr;
  EXPECT_EQ(CommandsSince(fake, mark), (std::vector<Bytes>{{97, 97}}));
  EXPECT_EQ(desk->runningFlag, 0);
  EXPECT_EQ(text(20, 33, 47), " n o t h a l t ");
  EXPECT_FALSE(typeAndRun("x"));
  EXPECT_EQ(CommandsSince(fake, mark), (std::vector<Bytes>{{97, 97}}));
  fake.pressF2();
  runUntilIdle();
  EXPECT_EQ(desk->runningFlag, 1);
  EXPECT_EQ(CommandsSince(fake, mark), (std::vector<Bytes>{{97, 97}, {96, 96}}));
}

// An F2 pressed while the line is gone lifts nothing, now or when the line is back: the layout
// ran unwatched and its halt lasts until an F2 pressed once the line answers again. The keys typed
// after the dropped F2 count as typed during the halt. Whichever way the loss was found: by a
// wait while idle, by the tick asking the device, at a command's write, under F2's own GO.
TEST_F(LostLineTest, AnF2PressedWhileTheLineIsGoneIsDroppedAndTheHaltStays) {
  enum class Found { kByAWait, kAtTheTick, kAtAWrite, kUnderF2sGo };
  struct Case {
    const char* name;
    Found found;
    std::vector<Bytes> commands;  // on the line once it is back
  };
  const Case cases[] = {
      {"hang-up seen while idle", Found::kByAWait, {{97, 97}}},
      {"found at the tick", Found::kAtTheTick, {{97, 97}}},
      // The interrupted command is the desk's own, and goes out after the STOP as ever.
      {"at a write", Found::kAtAWrite, {{97, 97}, {7, 5}}},
      {"under F2's GO", Found::kUnderF2sGo, {{97, 97}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    const double lost = fake.steadyNow();
    fake.atTime(lost + 0.3, [&] { fake.pressF2(); });
    fake.atTime(lost + 0.6, [&] { fake.type("x"); });
    // In one read with the F2 before it.
    fake.atTime(lost + 0.8, [&] {
      fake.pressF2();
      fake.type("x");
    });
    restoreLineAfter(2.2);
    fake.waitsSeeHangUps = c.found != Found::kAtTheTick;
    if (c.found == Found::kUnderF2sGo) {
      fake.beforeWriteAttempt = [&] {
        fake.beforeWriteAttempt = nullptr;
        fake.loseLine();
      };
      fake.pressF2();
    } else {
      fake.loseLine();
    }
    if (c.found == Found::kAtAWrite) send(SpeedCommand(5, 7, false));
    EXPECT_FALSE(runFor(4).has_value());
    EXPECT_EQ(CommandsSince(fake, mark), c.commands);
    EXPECT_EQ(text(20, 33, 47), " n o t h a l t ");
    EXPECT_EQ(desk->runningFlag, 0);
    EXPECT_FALSE(typeAndRun("x"));
    EXPECT_EQ(CommandsSince(fake, mark), c.commands);
    fake.pressF2();
    EXPECT_FALSE(runUntilIdle());
    EXPECT_EQ(desk->runningFlag, 1);
    EXPECT_FALSE(typeAndRun("x"));
    std::vector<Bytes> resumed = c.commands;
    resumed.push_back({96, 96});
    const std::vector<Bytes> all = CommandsSince(fake, mark);
    ASSERT_EQ(all.size(), resumed.size() + 1);  // the x acts
    EXPECT_EQ(std::vector<Bytes>(all.begin(), all.end() - 1), resumed);
    EXPECT_EQ(all.back().size(), 2u);
    EXPECT_EQ(all.back()[1], 5);  // locomotive 5, on key Q since start-up
  }
}

// The F2 was pressed for the earlier halt, but the desk found the line gone before serving it.
TEST_F(LostLineTest, AnF2WaitingWhenTheLossIsFoundIsDropped) {
  fake.pressF1();
  EXPECT_FALSE(runUntilIdle());
  fake.pressF2();
  fake.type("x");
  fake.loseLine();
  restoreLineAfter(0.7);
  EXPECT_FALSE(runFor(2).has_value());
  EXPECT_EQ(CommandsSince(fake, mark), (std::vector<Bytes>{{97, 97}, {97, 97}}));
  EXPECT_EQ(desk->runningFlag, 0);
  EXPECT_EQ(text(20, 33, 47), " n o t h a l t ");
}

// F1 and F10 keep their meaning while the line is gone; only F2 is refused, and only meanwhile.
TEST_F(LostLineTest, TheRefusalOfF2EndsWithTheWait) {
  fake.loseLine();
  restoreLineAfter(0.7);
  fake.atTime(fake.steadyNow() + 0.3, [&] { fake.pressF2(); });
  EXPECT_FALSE(runFor(2).has_value());
  EXPECT_FALSE(desk->events.refused(EventId::kF2));
  EXPECT_FALSE(desk->events.occurred(EventId::kF2));
}

// Start-up meets a line that goes away under its first GO, or an interface that does not answer.
class LineAtStartUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake = std::make_unique<FakePlatform>();
    desk = std::make_unique<Desk>(*fake, *fake, WithInterface());
    failed_ = false;
  }
  std::optional<int> startUp() {
    return RunGuarded(*desk, [&] {
      StartUp(*desk);
      for (;;) {
        if (!MainLoopPass(*desk)) Idle(*desk, std::numeric_limits<double>::infinity());
      }
    });
  }
  // The line fails under start-up's first write: lost, or silent for good.
  void failUnderTheFirstGo(bool lose) {
    fake->beforeWriteAttempt = [this, lose] {
      if (std::exchange(failed_, true)) return;
      if (lose) {
        fake->loseLine();
      } else {
        fake->writeTimeoutSeconds = 10;
        fake->failWrites(1000);
      }
    };
  }
  std::unique_ptr<FakePlatform> fake;
  std::unique_ptr<Desk> desk;

 private:
  bool failed_ = false;
};

TEST_F(LineAtStartUpTest, F10AndQuitSignalsEndTheDeskWhileStartUpWaitsForTheLine) {
  for (bool lose : {true, false}) {
    SCOPED_TRACE(lose ? "lost" : "silent");
    SetUp();
    failUnderTheFirstGo(lose);
    fake->atTime(fake->steadyNow() + 1.2, [&] { fake->pressF10(); });  // or a signal, the same
    const double begin = fake->steadyNow();
    EXPECT_EQ(startUp(), 57);  // the line never took the STOP
    EXPECT_LT(fake->steadyNow() - begin, 1.2 + 1.1);
    EXPECT_TRUE(fake->writes().empty());
  }
}

TEST_F(LineAtStartUpTest, ALineThatFailedDuringStartUpLeavesTheHaltUntilF2) {
  failUnderTheFirstGo(true);
  fake->atTime(fake->steadyNow() + 0.7, [&] { fake->restoreLine(); });
  fake->atTime(fake->steadyNow() + 2.0, [&] { fake->type("x"); });
  fake->atTime(fake->steadyNow() + 3.0, [&] { fake->pressF2(); });
  fake->atTime(fake->steadyNow() + 4.0, [&] { fake->pressF10(); });
  EXPECT_EQ(startUp(), 0);
  // STOP on the line's return, no GO of start-up's own; x does nothing during the halt.
  EXPECT_EQ(CommandsSince(*fake, 0), (std::vector<Bytes>{{97, 97}, {96, 96}, {97, 97}}));
}

TEST_F(LineAtStartUpTest, F10DuringAStartUpWithoutTroubleEndsTheDeskRightAfterIt) {
  fake->pressF10();
  EXPECT_EQ(startUp(), 0);
  EXPECT_EQ(CommandsSince(*fake, 0), (std::vector<Bytes>{{96, 96}, {96, 96}, {97, 97}}));
}

}  // namespace
