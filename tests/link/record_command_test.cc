// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/record_command.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Feeds the two bytes 33 and 7 to the decoder and writes the one command it yields into a trace
// line, checking that bytes and decoded fields come before a field the caller adds afterwards.
TEST(RecordCommandTest, ACommandBringsItsBytesAndDecodedFieldsBeforeWhatFollows) {
  CommandDecoder decoder;
  const std::vector<uint8_t> bytes = {33, 7};
  const std::vector<DecodedCommand> decoded = decoder.feed(bytes);
  ASSERT_EQ(decoded.size(), 1u);
  RecordLine line(0.25, 6);
  EXPECT_EQ(RecordCommand(line, decoded.front()).text("cause", "key 1").finish(),
            R"({"t": 0.250000, "bytes": [33, 7], "command": "solenoid", "accessory": 7, )"
            R"("position": "R", "cause": "key 1"})");
}

}  // namespace
