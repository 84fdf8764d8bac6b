// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/record_lines.h"

#include <gtest/gtest.h>

namespace sim {

namespace {

// Turns bytes into one decoded command and compares the JSON line written for it, and for
// warnings, character by character. Decode uses a fresh decoder for each case, so nothing is
// carried over, and expects the bytes to make exactly one command. The time is handed to the line
// functions separately, in seconds.
DecodedCommand Decode(std::vector<uint8_t> bytes) {
  CommandDecoder decoder;
  std::vector<DecodedCommand> decoded = decoder.feed(bytes);
  // Without finish the lone 64 would give no command, as it still waits for its address.
  for (DecodedCommand& c : decoder.finish()) decoded.push_back(std::move(c));
  EXPECT_EQ(decoded.size(), 1u);
  return decoded.front();
}

TEST(RecordLinesTest, OneObjectPerCommandWithTheFieldsOfItsKind) {
  struct Case {
    std::vector<uint8_t> bytes;
    double t;
    const char* line;
  };
  // Times are rounded to three decimals, so 12.3456 becomes 12.346. 73 is 64 + 9, and 9 is 1 + 8,
  // which sets f1 and f4. The direction change keeps its step of 15 in the record.
  const Case cases[] = {
      {{96, 96}, 0, R"({"t": 0.000, "bytes": [96, 96], "command": "go"})"},
      {{97, 97}, 12.3456, R"({"t": 12.346, "bytes": [97, 97], "command": "stop"})"},
      {{18, 5},
       1.25,
       R"({"t": 1.250, "bytes": [18, 5], "command": "speed", "loco": 5, "step": 2, "light": true, "reverse": false})"},
      {{15, 80},
       2,
       R"({"t": 2.000, "bytes": [15, 80], "command": "speed", "loco": 80, "step": 15, "light": false, "reverse": true})"},
      {{73, 10},
       3,
       R"({"t": 3.000, "bytes": [73, 10], "command": "function", "decoder": 10, "f1": true, "f2": false, "f3": false, "f4": true})"},
      {{33, 0},
       4,
       R"({"t": 4.000, "bytes": [33, 0], "command": "solenoid", "accessory": 256, "position": "R"})"},
      {{34, 3},
       4,
       R"({"t": 4.000, "bytes": [34, 3], "command": "solenoid", "accessory": 3, "position": "G"})"},
      {{32}, 5, R"({"t": 5.000, "bytes": [32], "command": "switch-off"})"},
      {{35}, 6, R"({"t": 6.000, "bytes": [35], "command": "unknown"})"},
      {{64}, 7, R"({"t": 7.000, "bytes": [64], "command": "unknown", "incomplete": true})"},
  };
  for (const Case& c : cases) EXPECT_EQ(CommandRecordLine(Decode(c.bytes), c.t), c.line);
}

TEST(RecordLinesTest, WarningsCarryTheirNameAndAnEscapedDetail) {
  EXPECT_EQ(WarningRecordLine({WarningKind::kCoilOnTooLong, "accessory 1 R"}, 1.5),
            R"({"t": 1.500, "warning": "coil-on-too-long", "detail": "accessory 1 R"})");
  EXPECT_EQ(WarningRecordLine({WarningKind::kAddressOutOfRange, "x"}, 0),
            R"({"t": 0.000, "warning": "address-out-of-range", "detail": "x"})");
  EXPECT_EQ(WarningRecordLine({WarningKind::kUnknownByte, "a\"b\\c\nd"}, 0),
            R"({"t": 0.000, "warning": "unknown-byte", "detail": "a\"b\\c\u000ad"})");
}

}  // namespace

}  // namespace sim
