// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/interface_state.h"

#include <gtest/gtest.h>

#include <vector>

namespace sim {

namespace {

// Feeds command bytes through a CommandDecoder into an InterfaceState and checks the power,
// locomotive, decoder, accessory and solenoid state that results, along with the warnings. send()
// carries bytes the whole way at a given time; model_.advance() moves time on without bytes, which
// is how an overlong coil pulse is noticed while the line is quiet. Times are plain seconds chosen
// by the test, so nothing waits, and they never run backwards within a test.
constexpr double kCoilLimit = 1.5;

// A small layout fed with whole byte strings at chosen virtual times.
class InterfaceStateTest : public ::testing::Test {
 protected:
  std::vector<Warning> send(std::vector<uint8_t> bytes, double now) {
    std::vector<Warning> warnings;
    // One call's commands share the time `now`; their warnings are joined in command order, which
    // the comparison of whole lists relies on.
    for (const DecodedCommand& c : decoder_.feed(bytes)) {
      for (Warning& w : model_.apply(c, now)) warnings.push_back(std::move(w));
    }
    return warnings;
  }
  const LocoState& loco(int address) { return model_.locos().at(address); }

  CommandDecoder decoder_;
  InterfaceState model_{kCoilLimit};
};

TEST_F(InterfaceStateTest, PowerIsUnknownUntilTheFirstGoOrStop) {
  EXPECT_EQ(model_.power(), TrackPower::kUnknown);
  send({5, 5}, 0);
  EXPECT_EQ(model_.power(), TrackPower::kUnknown);
  send({97, 97}, 0);
  EXPECT_EQ(model_.power(), TrackPower::kStop);
  send({96, 96}, 0);
  EXPECT_EQ(model_.power(), TrackPower::kGo);
}

TEST_F(InterfaceStateTest, EachDirectionChangeReversesTheLocomotive) {
  send({3, 5}, 0);
  EXPECT_EQ(loco(5), (LocoState{3, true, false}));
  // 15 is the direction change: it flips forward and sets step 0. Step 2 then keeps the new
  // direction, and 31, which is 15 + 16, flips it back with the light on.
  send({15, 5}, 0);
  EXPECT_EQ(loco(5), (LocoState{0, false, false}));
  send({2, 5}, 0);
  EXPECT_EQ(loco(5), (LocoState{2, false, false}));
  send({31, 5}, 0);
  EXPECT_EQ(loco(5), (LocoState{0, true, true}));
  // Another locomotive keeps its own direction.
  send({15, 6}, 0);
  EXPECT_FALSE(loco(6).forward);
  EXPECT_TRUE(loco(5).forward);
}

TEST_F(InterfaceStateTest, TheLightTravelsWithEverySpeedCommand) {
  // The light adds 16 to the step: 18 is 16 + 2, and a bare 16 is step 0 with the light still on.
  send({18, 5}, 0);
  EXPECT_EQ(loco(5), (LocoState{2, true, true}));
  send({16, 5}, 0);
  EXPECT_EQ(loco(5), (LocoState{0, true, true}));
  send({0, 5}, 0);
  EXPECT_EQ(loco(5), (LocoState{0, true, false}));
}

TEST_F(InterfaceStateTest, FunctionsAndAccessoryPositionsAreKeptPerAddress) {
  // The value kept is the first byte less 64, so 73 stores 9 for decoder 20; the later 64 turns
  // decoder 10's 8 into 0 but keeps its entry.
  send({72, 10, 73, 20, 64, 10}, 0);
  EXPECT_EQ(model_.decoders(), (std::map<int, int>{{10, 0}, {20, 9}}));
  // 33 sets R and 34 sets G. Accessory 1 ends at G, its latest command, and address byte 0 stands
  // for accessory 256.
  send({33, 1, 32, 34, 1, 33, 0}, 0);
  EXPECT_EQ(model_.accessories(), (std::map<int, char>{{1, 'G'}, {256, 'R'}}));
}

TEST_F(InterfaceStateTest, ASolenoidIsOnUntilSwitchedOffOrTheNextSolenoidCommand) {
  send({33, 1}, 1.0);
  ASSERT_TRUE(model_.solenoid());
  EXPECT_EQ(model_.solenoid()->accessory, 1);
  EXPECT_EQ(model_.solenoid()->position, 'R');
  EXPECT_EQ(model_.solenoid()->since, 1.0);
  send({34, 4}, 1.2);
  EXPECT_EQ(model_.solenoid()->accessory, 4);
  EXPECT_EQ(model_.solenoid()->since, 1.2);
  send({32}, 2.0);
  EXPECT_FALSE(model_.solenoid());
  // A switch-off with nothing on changes nothing.
  EXPECT_TRUE(send({32}, 2.1).empty());
}

TEST_F(InterfaceStateTest, ACoilOnLongerThanTheLimitIsWarnedOfOnceWhenTheLimitPasses) {
  send({33, 1}, 10.0);
  // 10.0 + 1.5 gives a deadline of 11.5. The comparison is strict, so 11.5 stays quiet and 11.6
  // warns; after that the deadline is gone, though no switch-off has come yet.
  EXPECT_EQ(model_.nextDeadline(), 10.0 + kCoilLimit);
  EXPECT_TRUE(model_.advance(10.0 + kCoilLimit).empty()) << "exactly at the limit is allowed";
  const std::vector<Warning> warnings = model_.advance(11.6);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].kind, WarningKind::kCoilOnTooLong);
  EXPECT_EQ(warnings[0].detail, "accessory 1 R on for more than 1500 ms");
  EXPECT_TRUE(model_.advance(20.0).empty());
  EXPECT_FALSE(model_.nextDeadline());
  EXPECT_TRUE(send({32}, 20.0).empty()) << "the late switch-off is not warned of again";
}

TEST_F(InterfaceStateTest, TheDesksOwnSwitchOffTimeRaisesNoWarning) {
  // The desk switches off at the first tick after the pulse: up to about 1.15 s.
  send({33, 1}, 0.0);
  EXPECT_TRUE(model_.advance(1.15).empty());
  EXPECT_TRUE(send({32}, 1.15).empty());
  // The next solenoid command ends the pulse before it, so its time starts afresh.
  send({34, 2}, 2.0);
  // Counted from 2.0 the limit would pass at 3.5 and the call at 4.4 would warn; counted from 3.0
  // it passes at 4.5, between the two calls below.
  send({33, 3}, 3.0);
  EXPECT_TRUE(model_.advance(4.4).empty());
  EXPECT_EQ(model_.advance(4.6).size(), 1u);
}

TEST_F(InterfaceStateTest, ALateSwitchOffStillGivesTheWarningBeforeItEndsThePulse) {
  send({34, 7}, 0.0);
  // No advance() comes between, so apply() itself has to check the time, 3.0 s against 1.5 s,
  // before the switch-off clears the pulse.
  const std::vector<Warning> warnings = send({32}, 3.0);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].kind, WarningKind::kCoilOnTooLong);
  EXPECT_FALSE(model_.solenoid());
}

TEST_F(InterfaceStateTest, AddressesOutsideWhatTheCommandAllowsAreWarnedOfAndIgnored) {
  struct Case {
    std::vector<uint8_t> bytes;
    std::string detail;
  };
  const Case cases[] = {
      {{5, 0}, "locomotive address 0 outside 1 to 80"},
      {{21, 81}, "locomotive address 81 outside 1 to 80"},
      {{72, 0}, "decoder address 0 outside 1 to 80"},
      {{79, 255}, "decoder address 255 outside 1 to 80"},
  };
  for (const Case& c : cases) {
    const std::vector<Warning> warnings = send(c.bytes, 0);
    ASSERT_EQ(warnings.size(), 1u) << c.detail;
    EXPECT_EQ(warnings[0], (Warning{WarningKind::kAddressOutOfRange, c.detail}));
  }
  EXPECT_TRUE(model_.locos().empty());
  EXPECT_TRUE(model_.decoders().empty());
  for (const std::vector<uint8_t>& fine :
       {std::vector<uint8_t>{5, 1}, {5, 80}, {64, 80}, {33, 0}, {34, 255}})
    EXPECT_TRUE(send(fine, 0).empty()) << ::testing::PrintToString(fine);
}

TEST_F(InterfaceStateTest, UnknownBytesAreWarnedOfWithTheirValue) {
  // GO takes two 96 bytes. A 96 followed by 5 is reported alone, and the 5 is not lost: it starts
  // the speed command 5 5.
  const std::vector<Warning> warnings = send({35, 96, 5, 5}, 0);
  EXPECT_EQ(warnings, (std::vector<Warning>{{WarningKind::kUnknownByte, "35"},
                                            {WarningKind::kUnknownByte, "96"}}));
  EXPECT_EQ(loco(5).step, 5);
}

TEST_F(InterfaceStateTest, CommandsDuringStopAreTakenInWithoutWarning) {
  send({97, 97}, 0);
  EXPECT_TRUE(send({33, 1, 32, 7, 5, 72, 10}, 0.1).empty());
  EXPECT_EQ(loco(5).step, 7);
  EXPECT_EQ(model_.accessories().at(1), 'R');
}

}  // namespace

}  // namespace sim
