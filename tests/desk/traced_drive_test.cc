// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/flight_recorder.h"
#include "desk/desk.h"
#include "desk/startup.h"
#include "link/command_decoder.h"
#include "support/desk_fixture.h"
#include "support/fake_platform.h"
#include "support/source_path.h"
#include "support/trace_lines.h"

namespace {

std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A whole run from start to F10 with the trace on: keys typed at their moments on the
// virtual clock, each long after the one before has done its work.
class TracedRun : public ::testing::Test {
 protected:
  struct Press {
    double after;  ///< seconds after the previous press
    KeyText key;
  };

  int run(Settings settings, const std::vector<Press>& presses) {
    desk = std::make_unique<Desk>(fake, fake, std::move(settings));
    desk->trace.attach(trace, fake.steadySeconds(), "1.2.3");
    double when = fake.steadyNow();
    for (const Press& press : presses) {
      when += press.after;
      fake.atTime(when, [this, key = press.key] { fake.press(key); });
    }
    return RunDesk(*desk);
  }

  // X x V C 1 7 A F F1 X F2 F10: driving, a turnout, a route, a function, and a key typed
  // during the halt, which must send nothing. The second X is typed in lower case; its cause
  // is still "key X".
  static std::vector<Press> ScriptedDrive() {
    return {{1, "X"},
            {1, "x"},
            {1, "V"},
            {1, "C"},
            {1, "1"},
            {1, "7"},
            {3, "A"},
            {1, "F"},
            {1, key::Extended(key::kF1)},
            {1, "X"},
            {1, key::Extended(key::kF2)},
            {1, key::Extended(key::kF10)}};
  }

  FakePlatform fake;
  RecordingTrace trace;
  std::unique_ptr<Desk> desk;
};

TEST_F(TracedRun, AScriptedDriveGivesTheCheckedInTraceLineForLine) {
  ASSERT_EQ(run(Settings{}, ScriptedDrive()), 0);
  const std::vector<std::string> expected =
      ReadLines(SourcePath("tests/desk/data/scripted_drive_trace.jsonl"));
  ASSERT_FALSE(expected.empty());
  ASSERT_EQ(trace.lines.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(WithoutTime(trace.lines[i]), WithoutTime(expected[i])) << "line " << i + 1;
  }
}

TEST_F(TracedRun, EveryCommandOnTheLineIsTracedOnceInLineOrder) {
  ASSERT_EQ(run(WithInterface(), ScriptedDrive()), 0);
  CommandDecoder decoder;
  std::vector<std::vector<uint8_t>> onTheLine;
  for (const DecodedCommand& command : decoder.feed(fake.lineBytes())) {
    onTheLine.push_back(command.bytes);
  }
  EXPECT_FALSE(decoder.holdsByte());
  EXPECT_EQ(TracedCommands(trace.lines), onTheLine);
}

}  // namespace
