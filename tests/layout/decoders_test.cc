// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "desk/desk.h"
#include "desk/error_handling.h"
#include "desk/halt.h"
#include "desk/startup.h"
#include "layout/decoder_function_letters.h"
#include "layout/decoder_panel.h"
#include "support/desk_fixture.h"
#include "support/line_commands.h"

namespace {

// Exercises the panel of four switchable functions per decoder through a simulated desk. Tests
// type keys or call the layout functions directly, then compare two independent results: the
// command bytes recorded on the line and the characters drawn on the console. Each test starts on
// a fresh desk, and a position taken in the write record separates the bytes under test from
// earlier ones. The stored functions live in the desk, so successive calls within a test build on
// each other.
class DecodersTest : public DeskFixture {
 protected:
  void SetUp() override { fresh(); }
  /// A desk just started, with the line's record marked.
  void fresh() {
    start(WithInterface());
    // Taken after the start, so that what the start itself writes never counts as a command of the
    // test.
    mark = fake.writes().size();
  }
  /// The four function indicators F1 to F4: '1' for the face (code 1), '.' for a blank.
  std::string indicators() const {
    std::string shown;
    // Reading order matters: F1 and F2 stand in row 18, F3 and F4 in row 21, so "..1." means F3
    // alone.
    for (auto [row, column] : {std::pair{18, 8}, {18, 17}, {21, 8}, {21, 17}}) {
      const int c = code(row, column);
      // Any other code gives '?', which matches no expected string and so fails the comparison.
      shown += c == 1 ? '1' : c == 32 ? '.' : '?';
    }
    return shown;
  }

  std::size_t mark = 0;
};

TEST_F(DecodersTest, AfterStartUpDecoderOneIsShownWithAllFunctionsOff) {
  EXPECT_EQ(desk->layout.decoders.selected, 1);
  EXPECT_EQ(indicators(), "....");
  EXPECT_EQ(text(15, 15, 18), " 10 ");
}

TEST_F(DecodersTest, ClearingTheDecoderFunctionsSetsEveryDecodersStoredFunctionsTo0) {
  desk->layout.decoders.functionBits = {0, 15, 8, 1};
  ClearDecoderFunctions(*desk);
  EXPECT_EQ(desk->layout.decoders.functionBits, (std::array<int16_t, 4>{}));
}

// The first command byte is 64 plus the function bits, F1 = 8, F2 = 4, F3 = 2, F4 = 1; the second
// is the address. "FJ" thus sends 64 + 8 = 72, then 64 + 8 + 1 = 73.
TEST_F(DecodersTest, FunctionKeysToggleTheSelectedDecodersFunctionsAndSendThemAll) {
  struct Case {
    std::string keys;
    std::vector<Bytes> commands;
    std::string shown;
    std::string address;
  };
  const Case cases[] = {
      {"F", {{72, 10}}, "1...", " 10 "},
      {"FF", {{72, 10}, {64, 10}}, "....", " 10 "},
      {"FJ", {{72, 10}, {73, 10}}, "1..1", " 10 "},
      {"GH", {{68, 10}, {70, 10}}, ".11.", " 10 "},
      {"FGHJ", {{72, 10}, {76, 10}, {78, 10}, {79, 10}}, "1111", " 10 "},
      {"DH", {{66, 30}}, "..1.", " 30 "},
      {"SJ", {{65, 20}}, "...1", " 20 "},
      {"fj", {{72, 10}, {73, 10}}, "1..1", " 10 "},
      {"dhh", {{66, 30}, {64, 30}}, "....", " 30 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // A new desk for each row, since functions left on by the row before would change the expected
    // bytes.
    fresh();
    ASSERT_FALSE(typeAndRun(c.keys));
    EXPECT_EQ(CommandsSince(fake, mark), c.commands);
    EXPECT_EQ(indicators(), c.shown);
    EXPECT_EQ(text(15, 15, 18), c.address);
  }
}

TEST_F(DecodersTest, EachDecoderKeepsItsFunctionsWhileAnotherIsSelected) {
  typeAndRun("F");
  // Selecting decoders must send nothing from here on; the final J then yields 73 = 64 + 8 + 1,
  // which shows that F1 was kept.
  const std::size_t afterF = fake.writes().size();
  typeAndRun("S");
  EXPECT_EQ(indicators(), "....");
  EXPECT_EQ(text(15, 15, 18), " 20 ");
  typeAndRun("a");
  EXPECT_EQ(indicators(), "1...");
  EXPECT_EQ(text(15, 15, 18), " 10 ");
  EXPECT_TRUE(CommandsSince(fake, afterF).empty());
  typeAndRun("J");
  EXPECT_EQ(CommandsSince(fake, afterF), (std::vector<Bytes>{{73, 10}}));
}

TEST_F(DecodersTest, DuringAHaltTheIndicatorChangesAtOnceAndTheCommandFollowsAfterF2) {
  ASSERT_FALSE(run([&] { EmergencyHalt(*desk); }));
  const std::size_t halted = fake.writes().size();
  std::string shownDuringHalt;
  std::vector<Bytes> sentDuringHalt;
  // Scheduled before the toggle, because that run finishes only once F2 has released the held
  // command.
  fake.atTime(fake.steadyNow() + 1.5, [&] {
    shownDuringHalt = indicators();
    sentDuringHalt = CommandsSince(fake, halted);
    fake.pressF2();
  });
  // The key itself would be dropped during the halt; this is a toggle already under way.
  ASSERT_FALSE(run([&] { ToggleFunction(*desk, 'H'); }));
  EXPECT_EQ(shownDuringHalt, "..1.");
  EXPECT_TRUE(sentDuringHalt.empty());
  EXPECT_EQ(CommandsSince(fake, halted), (std::vector<Bytes>{{96, 96}, {66, 10}}));
}

TEST_F(DecodersTest, SetDecoderFunctionsChangesTheFunctionsItsTextNames) {
  struct Call {
    int16_t address;
    std::string text;
    Bytes bytes;
  };
  // The rows share one desk and depend on their order: "  E" gives 74 = 64 + 8 + 2 only because
  // the first row left F1 on.
  const Call calls[] = {
      {5, "e", {72, 5}},       // F1 on, the rest never given: off
      {5, "  E", {74, 5}},     // blanks keep F1, F3 on
      {5, "aeEx", {70, 5}},    // lower case counts; 'x' keeps F4
      {5, "AAAAE", {64, 5}},   // cut after four letters
      {80, "EEEE", {79, 80}},  // the highest address
      {1, "", {64, 1}},        // nothing given yet: all off
      {5, "    ", {64, 5}},    // all kept as last given
  };
  for (const Call& call : calls) {
    SCOPED_TRACE(std::to_string(call.address) + " '" + call.text + "'");
    const std::size_t before = fake.writes().size();
    ASSERT_FALSE(run([&] { SetDecoderFunctions(*desk, call.address, call.text); }));
    EXPECT_EQ(CommandsSince(fake, before), (std::vector<Bytes>{call.bytes}));
  }
}

// The two keep separate records: after "EEEE" to address 10, F sends 72, not 71 as it would if it
// toggled F1 off from 79.
TEST_F(DecodersTest, SetDecoderFunctionsLeavesTheDecoderPanelAlone) {
  ASSERT_FALSE(run([&] { SetDecoderFunctions(*desk, 10, "EEEE"); }));
  EXPECT_EQ(indicators(), "....");
  typeAndRun("F");
  EXPECT_EQ(CommandsSince(fake, mark), (std::vector<Bytes>{{79, 10}, {72, 10}}));
}

TEST_F(DecodersTest, SetDecoderFunctionsOutsideAddresses1To80EndsTheDeskWithNothingSent) {
  const uint64_t echoedBefore = echoed();
  for (int16_t address : std::initializer_list<int16_t>{0, 81, -1}) {
    SCOPED_TRACE(address);
    EXPECT_EQ(run([&] { SetDecoderFunctions(*desk, address, "E"); }), 255);
  }
  // Nothing but the STOP of each error end, on the line and on the monitor.
  EXPECT_TRUE(WithoutStops(CommandsSince(fake, mark)).empty());
  // Three rejected addresses, each ending with a STOP of two bytes, make six echoed bytes.
  EXPECT_EQ(echoed() - echoedBefore, 2u * 3);
}

}  // namespace
