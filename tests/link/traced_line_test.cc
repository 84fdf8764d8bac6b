// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/traced_line.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/errors.h"
#include "desk/error_handling.h"
#include "desk/startup.h"
#include "link/command_decoder.h"
#include "support/desk_fixture.h"
#include "support/trace_lines.h"

namespace {

// A desk on the line with its trace on; each line of the trace after start-up is summed up as
// "command cause" or "command cause < origin" for a command, "event name" for an event.
class TracedLineTest : public DeskFixture {
 protected:
  void SetUp() override {
    create(WithInterface());
    desk->trace.attach(trace, fake.steadyNow(), "test");
    ASSERT_FALSE(RunGuarded(*desk, [&] { StartUp(*desk); }).has_value());
    startLines = trace.lines.size();
  }

  std::vector<std::string> summary() const {
    std::vector<std::string> lines;
    for (size_t i = startLines; i < trace.lines.size(); ++i) {
      const std::string& line = trace.lines[i];
      const std::string event = TextField(line, "event");
      if (!event.empty()) {
        lines.push_back("event " + event);
        continue;
      }
      const std::string origin = TextField(line, "origin");
      lines.push_back(TextField(line, "command") + " " + TextField(line, "cause") +
                      (origin.empty() ? "" : " < " + origin));
    }
    return lines;
  }

  // Every command on the line, the last one cut short included, is in the trace once, in
  // line order.
  void expectLineAndTraceAgree() const {
    CommandDecoder decoder;
    const std::vector<uint8_t> bytes = fake.lineBytes();
    std::vector<std::vector<uint8_t>> onTheLine;
    for (const DecodedCommand& c : decoder.feed(bytes)) onTheLine.push_back(c.bytes);
    for (const DecodedCommand& c : decoder.finish()) onTheLine.push_back(c.bytes);
    EXPECT_EQ(TracedCommands(trace.lines), onTheLine);
  }

  void after(double seconds, std::function<void()> action) {
    fake.atTime(fake.steadyNow() + seconds, std::move(action));
  }

 public:
  RecordingTrace trace;
  size_t startLines = 0;
};

struct LineTrouble {
  const char* name;
  std::function<void(FakePlatform&)> happen;
  std::vector<std::string> expected;
};

void RestoreAfter(FakePlatform& fake, double seconds) {
  fake.atTime(fake.steadyNow() + seconds, [&fake] { fake.restoreLine(); });
}

void PrintTo(const LineTrouble& trouble, std::ostream* os) {
  *os << trouble.name;
}

class CommandOnALaterAttempt : public TracedLineTest,
                               public ::testing::WithParamInterface<LineTrouble> {};

TEST_P(CommandOnALaterAttempt, TellsWhyItFirstWentOut) {
  GetParam().happen(fake);
  typeAndRun("X");
  EXPECT_EQ(summary(), GetParam().expected);
  expectLineAndTraceAgree();
}

INSTANTIATE_TEST_SUITE_P(
    Trouble, CommandOnALaterAttempt,
    ::testing::Values(
        LineTrouble{
            "TimeOutBeforeAnyByte",
            [](FakePlatform& fake) { fake.failWrites(1); },
            {"event line-timeout", "stop recovery", "event line-back", "speed retry < key X"}},
        LineTrouble{"TimeOutsAfterTheFirstByte",
                    [](FakePlatform& fake) { fake.failWrites(2, 1); },
                    // The recovery's one byte finishes the command before it times out too.
                    {"event line-timeout", "speed recovery < key X", "event line-timeout",
                     "stop recovery", "event line-back"}},
        LineTrouble{"LineLostBeforeAnyByte",
                    [](FakePlatform& fake) {
                      fake.loseLine();
                      RestoreAfter(fake, 0.7);
                    },
                    {"event line-lost", "stop recovery", "event line-back", "speed retry < key X"}},
        LineTrouble{
            "LineLostAfterTheFirstByte",
            [](FakePlatform& fake) {
              fake.loseLine(1);
              RestoreAfter(fake, 0.7);
            },
            {"event line-lost", "speed recovery < key X", "stop recovery", "event line-back"}}),
    [](const ::testing::TestParamInfo<LineTrouble>& test) { return test.param.name; });

// F10 while the interface stays silent halfway through a command: the rest gets its attempt
// before F10's STOP, fails, and the desk ends with the first byte alone on the line.
TEST_F(TracedLineTest, AtTheEndEvenACommandCutShortIsTraced) {
  const int before = fake.writeAttempts();
  fake.failWrites(1, 1);
  fake.beforeWriteAttempt = [&] {
    const int attempt = fake.writeAttempts() - before;
    if (attempt == 2) fake.failWrites(1000);
    if (attempt == 3) fake.pressF10();
  };
  fake.type("X");
  // The way out could not deliver its STOP.
  EXPECT_EQ(runUntilIdle(), error::kDeviceIoError);
  desk->tracedLine.finish();
  EXPECT_EQ(fake.lineBytes().back(), 1);
  const std::vector<std::string> lines = summary();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "event line-timeout");
  EXPECT_EQ(lines.back(), "unknown key X");
  expectLineAndTraceAgree();
}

}  // namespace

namespace {

// An error end stops the layout as the way out does, and says so in the trace.
TEST_F(TracedLineTest, AnErrorEndTellsItsNumberAndLineAndItsStop) {
  EXPECT_EQ(RunGuarded(*desk, [&] { RaiseError(255, ErrorModule::kLayout, 257, "no such"); }), 255);
  const std::vector<std::string> lines = summary();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "event error-end");
  EXPECT_EQ(TextField(trace.lines[startLines], "line"),
            "Fehler kann nicht ausgegeben werden in Zeile 0 von Modul ANLAGE   an Adresse "
            "0004:0101");
  EXPECT_NE(trace.lines[startLines].find(R"("error": 255)"), std::string::npos);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "stop error-end"), lines.end());
  expectLineAndTraceAgree();
}

// A loss found between writes has no command on its way: it is the recovery's from the start,
// whether a wait saw the hang-up or the tick had to ask the device.
TEST_F(TracedLineTest, ALossFoundWhileIdleTracesItsStopAsTheRecovery) {
  struct Case {
    const char* name;
    bool waitsSeeHangUps;
  };
  const Case cases[] = {{"seen by a wait", true}, {"asked at the tick", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    fake.waitsSeeHangUps = c.waitsSeeHangUps;
    after(0.3, [&] { fake.loseLine(); });
    after(2.3, [&] { fake.restoreLine(); });
    EXPECT_FALSE(runFor(4).has_value());
    EXPECT_EQ(summary(),
              (std::vector<std::string>{"event line-lost", "stop recovery", "event line-back"}));
    ASSERT_GT(trace.lines.size(), startLines);
    EXPECT_EQ(TextField(trace.lines[startLines], "cause"), "recovery");
    expectLineAndTraceAgree();
  }
}

TEST_F(TracedLineTest, TheTerminalGrowingTooSmallAndBigEnoughAgainIsNotedOnceEach) {
  fake.wholeDesk = false;
  typeAndRun("X");
  typeAndRun("X");
  fake.wholeDesk = true;
  typeAndRun("X");
  EXPECT_EQ(summary(),
            (std::vector<std::string>{"event size-too-small", "event size-ok", "speed key X"}));
}

}  // namespace
