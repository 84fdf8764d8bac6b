// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/record_line.h"

#include <gtest/gtest.h>

namespace {

// Builds record lines by chained calls and compares the finished JSON text, with the time as its
// first field.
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

}  // namespace
