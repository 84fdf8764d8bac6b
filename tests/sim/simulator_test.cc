// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/simulator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sim {

namespace {

// Drives a Simulator with bytes and times and checks the record lines it hands to its sink, their
// order and its counters. Bytes go in through receive(), time alone moves through advance(), and
// finish() ends the line. The sink appends each line to lines_, so a line's index shows when it
// was issued relative to the others.
class SimulatorTest : public ::testing::Test {
 protected:
  void receive(std::vector<uint8_t> bytes, double now) { simulator_.receive(bytes, now); }

  // Stands before simulator_ because the sink writes here: members are destroyed in reverse order,
  // so it outlives the simulator.
  std::vector<std::string> lines_;
  Simulator simulator_{
      1.5, [this](std::string_view line, Simulator::LineKind) { lines_.emplace_back(line); }};
};

TEST_F(SimulatorTest, ACommandSplitOverReadsIsRecordedOnceWhenComplete) {
  receive({18}, 1.0);
  EXPECT_TRUE(lines_.empty());
  receive({5}, 1.01);
  ASSERT_EQ(lines_.size(), 1u);
  EXPECT_EQ(
      lines_[0],
      R"({"t": 1.010, "bytes": [18, 5], "command": "speed", "loco": 5, "step": 2, "light": true, "reverse": false})");
  EXPECT_EQ(simulator_.interfaceState().locos().at(5).step, 2);
}

TEST_F(SimulatorTest, TheCoilWarningComesAtItsTimeAndBeforeTheCommandThatFollows) {
  receive({33, 1}, 0.0);
  simulator_.advance(1.0);
  EXPECT_EQ(lines_.size(), 1u);
  // The desk stalls; its switch-off arrives late, in the same read as the next command.
  receive({32, 34, 2}, 2.0);
  // In order: the first command, the warning, the switch-off, the new solenoid command. The last
  // one's deadline is 2.0 + 1.5 = 3.5.
  ASSERT_EQ(lines_.size(), 4u);
  EXPECT_EQ(
      lines_[1],
      R"({"t": 2.000, "warning": "coil-on-too-long", "detail": "accessory 1 R on for more than 1500 ms"})");
  EXPECT_EQ(lines_[2], R"({"t": 2.000, "bytes": [32], "command": "switch-off"})");
  EXPECT_EQ(simulator_.warningCount(), 1);
  EXPECT_EQ(simulator_.nextDeadline(), 3.5);
}

TEST_F(SimulatorTest, TheCommandIsRecordedBeforeWhatItWarnsOf) {
  receive({35, 5, 0}, 0.5);
  ASSERT_EQ(lines_.size(), 4u);
  EXPECT_EQ(lines_[0], R"({"t": 0.500, "bytes": [35], "command": "unknown"})");
  EXPECT_EQ(lines_[1], R"({"t": 0.500, "warning": "unknown-byte", "detail": "35"})");
  EXPECT_EQ(
      lines_[3],
      R"({"t": 0.500, "warning": "address-out-of-range", "detail": "locomotive address 0 outside 1 to 80"})");
}

TEST_F(SimulatorTest, TheEndOfTheLineReportsAHeldFirstByte) {
  // The pair 96 96 is complete; the lone 97 waits for its second byte until finish() gives it up,
  // which adds a line and a warning.
  receive({96, 96, 97}, 0.0);
  simulator_.finish(0.2);
  ASSERT_EQ(lines_.size(), 3u);
  EXPECT_EQ(lines_[1], R"({"t": 0.200, "bytes": [97], "command": "unknown", "incomplete": true})");
  EXPECT_EQ(simulator_.warningCount(), 1);
}

TEST_F(SimulatorTest, TheViewKeepsOnlyTheNewestEntries) {
  for (int i = 0; i < 100; ++i) receive({32}, i);
  EXPECT_EQ(simulator_.recent().size(), Simulator::kRecentEntries);
  EXPECT_EQ(simulator_.recent().back().t, 99);
  EXPECT_EQ(simulator_.recent().back().text, "solenoid off");
  EXPECT_EQ(simulator_.commandCount(), 100);
}

}  // namespace

}  // namespace sim
