// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/accessory_switching.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "desk/desk.h"
#include "desk/error_handling.h"
#include "support/desk_fixture.h"
#include "support/line_commands.h"

namespace {

// Sends accessory commands through a started desk on a fake platform and checks the bytes on the
// line, the accessory records and the pulse timing. Calls go through run, which gives nothing
// while the desk goes on and the exit status when it ends. SetUp sets the mark after start-up, so
// its writes stay out of the comparisons. Delays are measured in the steady time of the recorded
// writes, because several tests set the time of day. The cases of a loop share one desk, so they
// take their own starting point or clear the pulse end where an earlier case could disturb them.
class AccessorySwitchingTest : public DeskFixture {
 protected:
  void SetUp() override {
    start(WithInterface());
    mark = fake.writes().size();
  }
  /// Steady time between write number `later` and write number `earlier` since the mark.
  double gap(std::size_t earlier, std::size_t later) const {
    return fake.writes()[mark + later].steadyTime - fake.writes()[mark + earlier].steadyTime;
  }

  std::size_t mark = 0;
};

TEST_F(AccessorySwitchingTest, SwitchOffLettersSendTheSingleByte32AndChangeNoRecord) {
  for (const std::string letter : {"Aus", "aus", "A", "a"}) {
    SCOPED_TRACE(letter);
    // Plants a pulse end, so that the zero expected below can only come from the switch-off
    // clearing it.
    desk->layout.pulseEndTime = 36000.5f;
    const auto records = desk->layout.accessories;
    const std::size_t before = fake.writes().size();
    // Address 7 shows up in neither the bytes nor the records: switching off names no accessory.
    ASSERT_FALSE(run([&] { SendAccessoryCommand(*desk, 7, letter, 150); }));
    EXPECT_EQ(CommandsSince(fake, before), (std::vector<Bytes>{{32}}));
    EXPECT_EQ(desk->layout.pulseEndTime, 0.0f);
    EXPECT_EQ(desk->layout.accessories, records);
  }
}

TEST_F(AccessorySwitchingTest, PositionLettersCountByTheirFirstCharacterInEitherCase) {
  struct Case {
    int16_t address;
    std::string letter;
    Bytes bytes;
    char recorded;
  };
  // R gives the first byte 33 and G gives 34; a lower-case letter is recorded as its capital.
  const Case cases[] = {
      {3, "R", {33, 3}, 'R'},   {3, "r", {33, 3}, 'R'},   {3, "G", {34, 3}, 'G'},
      {3, "g", {34, 3}, 'G'},   {4, "Rot", {33, 4}, 'R'}, {5, "grün", {34, 5}, 'G'},
      {256, "r", {33, 0}, 'R'}, {0, "G", {34, 0}, 'G'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.letter + " " + std::to_string(c.address));
    const std::size_t before = fake.writes().size();
    ASSERT_FALSE(run([&] { SendAccessoryCommand(*desk, c.address, c.letter, 0); }));
    EXPECT_EQ(CommandsSince(fake, before), (std::vector<Bytes>{c.bytes}));
    // The record goes by the full address, not by the byte sent: 256 and 0 both go out as 0 but
    // have separate records.
    EXPECT_EQ(desk->layout.accessories[c.address].lastLetter, c.recorded);
  }
}

TEST_F(AccessorySwitchingTest, ALetterNotBeginningWithARGEndsTheDeskWithNothingSent) {
  const uint64_t echoedBefore = echoed();
  // The leading space shows that nothing is trimmed before the first character is judged.
  for (const std::string letter : {"", "X", "1", " R", "Ein"}) {
    SCOPED_TRACE("'" + letter + "'");
    EXPECT_EQ(run([&] { SendAccessoryCommand(*desk, 3, letter, 0); }), 255);
  }
  // Nothing but the STOP of each error end, on the line and on the monitor.
  EXPECT_TRUE(WithoutStops(CommandsSince(fake, mark)).empty());
  // A STOP is the two bytes 97 97, so five refused letters echo ten.
  EXPECT_EQ(echoed() - echoedBefore, 2u * 5);
}

TEST_F(AccessorySwitchingTest, AddressesGoOutAsTheirLowEightBits) {
  ASSERT_FALSE(run([&] {
    SwitchAccessory(*desk, 256, "R");
    SwitchAccessory(*desk, 256, "G");
    SwitchAccessory(*desk, 255, "G");
    SwitchAccessory(*desk, 0, "R");
  }));
  // 256 is 0x100, whose low eight bits are 0, so on the line it cannot be told from address 0. 255
  // still goes out as itself.
  EXPECT_EQ(PositionCommandsSince(fake, mark),
            (std::vector<Bytes>{{33, 0}, {34, 0}, {34, 255}, {33, 0}}));
}

TEST_F(AccessorySwitchingTest, AnAddressOutsideTheTableEndsTheDeskWithNothingSent) {
  const uint64_t echoedBefore = echoed();
  // The table runs from 0 to 256, so 257 and -1 are the nearest addresses outside it on either
  // side.
  for (int16_t address : std::initializer_list<int16_t>{257, -1, 1000}) {
    SCOPED_TRACE(address);
    EXPECT_EQ(run([&] { SwitchAccessory(*desk, address, "R"); }), 255);
    EXPECT_EQ(run([&] { SendAccessoryCommand(*desk, address, "G", 0); }), 255);
  }
  // Nothing but the STOP of each error end, on the line and on the monitor.
  EXPECT_TRUE(WithoutStops(CommandsSince(fake, mark)).empty());
  // Three addresses, each refused by both functions, make six STOPs of two bytes: twelve.
  EXPECT_EQ(echoed() - echoedBefore, 2u * 3 * 2);
}

TEST_F(AccessorySwitchingTest, ThePulseLengthSetsThePulseEndTime) {
  fake.setTimeOfDay(100.0);  // small readings keep the float clock fine-grained
  struct Case {
    int16_t pulseLength;
    float pulse;  // seconds after the send; -1 for no timed end
  };
  // Lengths are in milliseconds, so 500 ends 0.5 s after the send. Zero stands for the standard
  // 150, and a negative length means no timed end, whatever its size.
  const Case cases[] = {{0, 0.15f},  {150, 0.15f}, {500, 0.5f},
                        {1, 0.001f}, {-1, -1.0f},  {-150, -1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pulseLength);
    desk->layout.accessories[5].pulseLength = c.pulseLength;
    ASSERT_FALSE(run([&] { SwitchAccessory(*desk, 5, "G"); }));
    const float end = desk->layout.pulseEndTime;
    if (c.pulse < 0) {
      // Compared exactly, since -1 is a marker and not a computed time.
      EXPECT_EQ(end, -1.0f);
    } else {
      EXPECT_NEAR(end - static_cast<float>(fake.timeOfDayNow()), c.pulse, 0.001f);
    }
  }
}

TEST_F(AccessorySwitchingTest, RecordZeroKeepsTheStandardPulse) {
  // The zero here gives the same 0.15 s pulse as the 150 in the other records. A '\0' letter means
  // that no position has been recorded yet.
  EXPECT_EQ(desk->layout.accessories[0].pulseLength, 0);
  EXPECT_EQ(desk->layout.accessories[1], (AccessoryRecord{'\0', 150}));
  EXPECT_EQ(desk->layout.accessories[256], (AccessoryRecord{'\0', 150}));
}

TEST_F(AccessorySwitchingTest, EachSolenoidCommandWaitsForThePulseBeforeIt) {
  struct Case {
    int16_t pulseLength;
    double least;
    double most;
  };
  // The wait follows the length of accessory 1, which is switched first. With -1 there is no end
  // to wait for, so the second command follows within 10 ms.
  const Case cases[] = {{150, 0.15, 0.2}, {0, 0.15, 0.2}, {600, 0.6, 0.65}, {-1, 0.0, 0.01}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pulseLength);
    desk->layout.accessories[1].pulseLength = c.pulseLength;
    // Drops the pulse that accessory 2 began in the case before, so that each case starts with
    // none running.
    desk->layout.pulseEndTime = 0;
    const std::size_t before = fake.writes().size();
    ASSERT_FALSE(run([&] {
      SwitchAccessory(*desk, 1, "R");
      SwitchAccessory(*desk, 2, "R");
    }));
    const auto& writes = fake.writes();
    ASSERT_EQ(PositionCommandsSince(fake, before), (std::vector<Bytes>{{33, 1}, {33, 2}}));
    const double between = writes.back().steadyTime - writes[before].steadyTime;
    EXPECT_GE(between, c.least);
    EXPECT_LT(between, c.most);
  }
}

TEST_F(AccessorySwitchingTest, APulseEndingAfterMidnightIsWaitedForButNotUntilTheNextDay) {
  // The pulse would end at 86399.95 + 0.15 = 86400.10, a tenth of a second into the next day.
  // Compared plainly with a clock that restarts at 0, that end would seem almost a day away.
  fake.setTimeOfDay(86399.95);
  ASSERT_FALSE(run([&] {
    SwitchAccessory(*desk, 1, "R");
    SwitchAccessory(*desk, 2, "R");
  }));
  ASSERT_EQ(PositionCommandsSince(fake, mark), (std::vector<Bytes>{{33, 1}, {33, 2}}));
  const double between = fake.writes().back().steadyTime - fake.writes()[mark].steadyTime;
  EXPECT_GE(between, 0.15);
  EXPECT_LT(between, 0.2);
}

TEST_F(AccessorySwitchingTest, AClockSetDuringAPulseNeitherHoldsNorHurriesTheNextCommand) {
  for (double jump : {-3600.0, 3600.0}) {
    SCOPED_TRACE(jump);
    desk->layout.pulseEndTime = 0;
    const std::size_t before = fake.writes().size();
    ASSERT_FALSE(run([&] {
      SwitchAccessory(*desk, 1, "R");
      // The clock jumps between the two sends, while the first pulse still runs. Set back an hour,
      // it would put the pulse end 3600.15 s ahead; set forward, it would put it long past. The
      // steady gap must be 0.15 s either way.
      fake.setTimeOfDay(fake.timeOfDayNow() + jump);
      SwitchAccessory(*desk, 2, "R");
    }));
    ASSERT_EQ(PositionCommandsSince(fake, before), (std::vector<Bytes>{{33, 1}, {33, 2}}));
    const double between = fake.writes().back().steadyTime - fake.writes()[before].steadyTime;
    EXPECT_GE(between, 0.15);
    EXPECT_LT(between, 0.152);
  }
}

TEST_F(AccessorySwitchingTest, ThePulseWaitEndsAtThePulseEndEvenWhereTheTimeOfDayIsCoarse) {
  // Late in the day a single-precision time of day moves in steps of almost 8 ms; the wait
  // must neither cut the pulse short nor outlast it by such a step.
  for (double timeOfDay : {100.0, 43200.0, 72000.3, 86399.5}) {
    SCOPED_TRACE(timeOfDay);
    // Neighbouring floats lie 3.9 ms apart at 43200 and 7.8 ms apart at the two later times.
    // Rounding to the nearest can thus move an end by up to 3.9 ms, more than the 2 ms window
    // below allows.
    fake.setTimeOfDay(timeOfDay);
    // The clock has just been moved, so an end left from the case before would belong to another
    // time of day.
    desk->layout.pulseEndTime = 0;
    const std::size_t before = fake.writes().size();
    ASSERT_FALSE(run([&] {
      SwitchAccessory(*desk, 1, "R");
      SwitchAccessory(*desk, 2, "R");
    }));
    const double between = fake.writes().back().steadyTime - fake.writes()[before].steadyTime;
    // The fake clock moves on 0.1 ms per reading, some fifteen readings from one send to the
    // next; a wait that ran a millisecond past the end would show.
    EXPECT_GE(between, 0.15);
    EXPECT_LT(between, 0.152);
  }
}

TEST_F(AccessorySwitchingTest, AHaltDuringThePulseWaitHoldsTheCommandUntilF2) {
  std::vector<Bytes> sentDuringHalt;
  ASSERT_FALSE(run([&] {
    SwitchAccessory(*desk, 1, "R");
    // Both key presses are scheduled before the second switch, because that call does not return
    // until F2 has released it. F1 falls at 0.05 s, inside the 0.15 s pulse.
    fake.atTime(fake.steadyNow() + 0.05, [&] { fake.pressF1(); });
    fake.atTime(fake.steadyNow() + 2.0, [&] {
      // Taken just before F2 and long after the pulse has ended, so a missing second command is
      // due to the halt and not to the pulse.
      sentDuringHalt = PositionCommandsSince(fake, mark);
      fake.pressF2();
    });
    SwitchAccessory(*desk, 2, "R");
  }));
  EXPECT_EQ(sentDuringHalt, (std::vector<Bytes>{{33, 1}, {97, 97}}));
  // The held command is sent once, after the GO (96 96), and is not lost.
  EXPECT_EQ(PositionCommandsSince(fake, mark),
            (std::vector<Bytes>{{33, 1}, {97, 97}, {96, 96}, {33, 2}}));
}

}  // namespace
