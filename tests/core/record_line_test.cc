// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/record_line.h"

#include <gtest/gtest.h>

namespace {

TEST(RecordLineTest, FieldsFollowTheTimeInTheOrderGiven) {
  struct Case {
    std::string line;
    const char* expected;
  };
  const Case cases[] = {
      {RecordLine(0, 6).finish(), R"({"t": 0.000000})"},
      {RecordLine(1.0000005, 6).text("event", "halt").finish(),
       R"({"t": 1.000001, "event": "halt"})"},
      {RecordLine(2.5, 3).number("status", -1).flag("ok", false).finish(),
       R"({"t": 2.500, "status": -1, "ok": false})"},
      {RecordLine(3, 0).text("line", "Fehler 68: \"Gerät\"\t\\").finish(),
       R"({"t": 3, "line": "Fehler 68: \"Gerät\"\u0009\\"})"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.line, c.expected);
}

TEST(RecordLineTest, ACommandBringsItsBytesAndDecodedFieldsBeforeWhatFollows) {
  CommandDecoder decoder;
  const std::vector<uint8_t> bytes = {33, 7};
  const std::vector<DecodedCommand> decoded = decoder.feed(bytes);
  ASSERT_EQ(decoded.size(), 1u);
  EXPECT_EQ(RecordLine(0.25, 6).command(decoded.front()).text("cause", "key 1").finish(),
            R"({"t": 0.250000, "bytes": [33, 7], "command": "solenoid", "accessory": 7, )"
            R"("position": "R", "cause": "key 1"})");
}

}  // namespace
