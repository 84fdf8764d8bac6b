// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/line_watch.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "desk/error_handling.h"
#include "desk/startup.h"
#include "link/lost_line_notice.h"
#include "support/desk_fixture.h"
#include "support/line_commands.h"
#include "support/trace_lines.h"

namespace {

const std::string kNoticeFirstLine = "  Das Interface ist nicht erreichbar.   ";
const std::string kNoticeSecondLine = "      Das Stellpult wartet darauf.      ";
const std::string kHalt = " n o t h a l t ";

// A notice line as the desk centres it in 40 columns.
std::string Centred(const std::string& text, size_t length) {
  const size_t left = (40 - length) / 2;
  return std::string(left, ' ') + text + std::string(40 - left - length, ' ');
}

// A desk on the interface that nobody touches; the adapter is pulled out while it idles.
class LineWatchTest : public DeskFixture {
 protected:
  void SetUp() override {
    start(WithInterface());
    mark = fake.writes().size();
    fake.afterPresent = [&] { noteWhatTheOperatorSees(); };
  }

  // Pulls the adapter out `after` seconds from now and plugs it in `away` seconds later.
  void unplugFor(double after, double away) {
    lost = fake.steadyNow() + after;
    fake.atTime(lost, [&] { fake.loseLine(); });
    fake.atTime(lost + away, [&] { fake.restoreLine(); });
  }

  void noteWhatTheOperatorSees() {
    if (!haltSeen && text(20, 33, 47) == kHalt) haltSeen = fake.steadyNow();
    if (!noticeSeen && text(22, 21, 60) == kNoticeFirstLine) noticeSeen = fake.steadyNow();
  }

  // The open attempts made after the line went.
  std::vector<double> reopens() const {
    std::vector<double> after;
    for (double at : fake.openAttempts()) {
      if (at >= lost) after.push_back(at - lost);
    }
    return after;
  }

  size_t mark = 0;
  double lost = 0;
  std::optional<double> haltSeen;
  std::optional<double> noticeSeen;
};

TEST_F(LineWatchTest, AHangUpSeenWhileIdleHaltsAtOnceAndTheDeskLooksForTheLineEveryHalfSecond) {
  unplugFor(2.3, 1.2);
  EXPECT_FALSE(runFor(6));
  ASSERT_TRUE(haltSeen.has_value());
  EXPECT_LT(*haltSeen - lost, 0.01);  // no key pressed, no tick needed
  ASSERT_TRUE(noticeSeen.has_value());
  EXPECT_LT(*noticeSeen - lost, 0.01);
  const std::vector<double> opens = reopens();
  ASSERT_EQ(opens.size(), 3u);  // at 0.5 and 1.0 s still gone, at 1.5 s back
  for (size_t i = 0; i < opens.size(); ++i) {
    EXPECT_NEAR(opens[i], 0.5 * static_cast<double>(i + 1), 0.01) << i;
  }
  EXPECT_EQ(CommandsSince(fake, mark), (std::vector<Bytes>{{97, 97}}));
  EXPECT_EQ(desk->runningFlag, 0);
  EXPECT_EQ(fake.channelLog().back(), "open COM1:2400,N,8,2,cs10000");
}

// Where no wait saw the hang-up, asking the device at the tick finds it.
TEST_F(LineWatchTest, ALossNoWaitSawIsFoundAtTheNextTick) {
  fake.waitsSeeHangUps = false;
  unplugFor(2.3, 3.0);
  EXPECT_FALSE(runFor(8));
  ASSERT_TRUE(haltSeen.has_value());
  EXPECT_GT(*haltSeen - lost, 0.0);
  EXPECT_LE(*haltSeen - lost, 1.0 + 0.01);
  ASSERT_FALSE(reopens().empty());
  EXPECT_LE(reopens().front(), 1.5 + 0.01);
  EXPECT_EQ(CommandsSince(fake, mark), (std::vector<Bytes>{{97, 97}}));
}

TEST_F(LineWatchTest, ThePseudoTerminalWithoutModemLinesIsAskedOnlyAtTheTick) {
  // Idle costs one query a second, not one per service point.
  const int before = fake.lineQueries();
  EXPECT_FALSE(runFor(5.5));
  EXPECT_EQ(fake.lineQueries() - before, 5);
  EXPECT_TRUE(CommandsSince(fake, mark).empty());
}

TEST(LineWatchWithoutInterfaceTest, ADeskWithoutALineNeverAsksForIt) {
  FakePlatform fake;
  Desk desk(fake, fake, Settings{});
  ASSERT_FALSE(RunGuarded(desk, [&] { StartUp(desk); }));
  fake.loseLine();
  for (int i = 0; i < 3; ++i) CheckLineAnswers(desk);
  CheckForHangUp(desk);
  EXPECT_EQ(fake.lineQueries(), 0);
  EXPECT_EQ(desk.runningFlag, 1);
}

TEST_F(LineWatchTest, TheNoticeStaysWhileTheLineIsGoneAndGoesWhenItIsBack) {
  const Console before = desk->console;
  unplugFor(0.3, 1.7);
  std::vector<std::string> meanwhile;
  fake.atTime(lost + 1.2, [&] { meanwhile = {text(22, 21, 60), text(23, 21, 60)}; });
  EXPECT_FALSE(runFor(3));
  EXPECT_EQ(meanwhile, (std::vector<std::string>{kNoticeFirstLine, kNoticeSecondLine}));
  for (int row = 21; row <= 24; ++row) {
    for (int column = 21; column <= 60; ++column) {
      EXPECT_EQ(desk->console.cell(row, column), before.cell(row, column)) << row << "," << column;
    }
  }
  EXPECT_EQ(text(20, 33, 47), kHalt);  // the halt stays until F2
  fake.pressF2();
  EXPECT_FALSE(runUntilIdle());
  EXPECT_EQ(CommandsSince(fake, mark), (std::vector<Bytes>{{97, 97}, {96, 96}}));
  EXPECT_EQ(desk->runningFlag, 1);
}

TEST_F(LineWatchTest, F10WhileTheLineIsGoneEndsTheDeskWithTheNoticeStillShown) {
  unplugFor(0.3, 100);
  fake.atTime(lost + 1.2, [&] { fake.pressF10(); });
  EXPECT_EQ(runFor(3), 57);  // the STOP could not be delivered, and standard error says so
  EXPECT_EQ(text(22, 21, 60), kNoticeFirstLine);
  EXPECT_TRUE(CommandsSince(fake, mark).empty());
  ASSERT_EQ(desk->wayOutNotes.size(), 1u);
  EXPECT_EQ(desk->wayOutNotes[0].rfind("STOP not delivered: ", 0), 0u);
}

// Lost during an emergency halt: the layout is already stopped, but the interface may have been
// reset with the adapter and run again; the STOP on return stops it.
TEST_F(LineWatchTest, ALineLostDuringAHaltGetsItsStopOnReturnAndTheHaltStays) {
  fake.pressF1();
  EXPECT_FALSE(runUntilIdle());
  unplugFor(0.4, 0.8);
  EXPECT_FALSE(runFor(2));
  EXPECT_EQ(CommandsSince(fake, mark), (std::vector<Bytes>{{97, 97}, {97, 97}}));
  EXPECT_EQ(desk->runningFlag, 0);
  EXPECT_EQ(text(22, 21, 60), std::string(40, ' '));
}

// A new pane or window whose shell took the line as its terminal after the desk opened it: let
// go at the next look, within a second, with nothing more written, the STOP of F10 included.
TEST_F(LineWatchTest, ALineThatBecomesATerminalGetsNothingMoreAndF10EndsWith57) {
  RecordingTrace trace;
  desk->trace.attach(trace, fake.steadyNow(), "test");
  lost = fake.steadyNow() + 2.3;
  fake.atTime(lost, [&] { fake.lineBecomesTerminal(); });
  std::string why;
  fake.atTime(lost + 2.2, [&] {
    why = text(24, 21, 60);
    fake.type("x");
    fake.pressF2();
  });
  fake.atTime(lost + 3.0, [&] { fake.pressF10(); });
  EXPECT_EQ(runFor(5), 57);
  ASSERT_TRUE(haltSeen.has_value());
  EXPECT_LE(*haltSeen - lost, 1.0 + 0.01);
  EXPECT_EQ(why, Centred("Die Leitung wurde zu einem Terminal.", 36));
  EXPECT_TRUE(CommandsSince(fake, mark).empty()) << "a byte reached somebody's terminal";
  EXPECT_EQ(text(21, 21, 60), Centred("STOP nicht gesendet.", 20));
  ASSERT_EQ(desk->wayOutNotes.size(), 1u);
  EXPECT_EQ(desk->wayOutNotes[0], "STOP not delivered: fake: not the line");
  bool lostTraced = false;
  for (const std::string& line : trace.lines) {
    if (line.find(R"("event": "line-lost")") == std::string::npos) continue;
    lostTraced = true;
    EXPECT_NE(line.find(R"("reason": "fake: became a terminal")"), std::string::npos) << line;
  }
  EXPECT_TRUE(lostTraced);
}

// Found right before the way out's STOP, which then goes nowhere.
TEST_F(LineWatchTest, ALineThatBecameATerminalSinceTheLastLookGetsNoStopAtTheEnd) {
  fake.atTime(fake.steadyNow() + 0.4, [&] {
    fake.lineBecomesTerminal();
    fake.pressF10();
  });
  EXPECT_EQ(runFor(2), 57);
  EXPECT_TRUE(CommandsSince(fake, mark).empty());
  EXPECT_EQ(text(21, 21, 60), Centred("STOP nicht gesendet.", 20));
  EXPECT_EQ(text(22, 21, 60), kNoticeFirstLine);
  EXPECT_EQ(text(24, 21, 60), Centred("Die Leitung wurde zu einem Terminal.", 36));
}

// What is under the line's name after a loss may not be the line; the notice says why, below
// its two lines, for as long as it is so, and the trace says it once. The line itself found
// again gets its STOP first, as always.
TEST_F(LineWatchTest, TheNoticeSaysWhyWhatIsUnderTheNameIsNotTheLine) {
  RecordingTrace trace;
  desk->trace.attach(trace, fake.steadyNow(), "test");
  for (const NotTheLine why : {NotTheLine::kNamedDirectly, NotTheLine::kLinkNotRenewed,
                               NotTheLine::kLinkOwnerGone, NotTheLine::kOtherDevice}) {
    const std::string_view expected = LostLineNotice::kWhy[static_cast<size_t>(why)];
    SCOPED_TRACE(std::string(expected));
    const size_t linesBefore = trace.lines.size();
    const Console before = desk->console;
    const size_t commandsBefore = fake.writes().size();
    unplugFor(0.3, 0.4);
    fake.atTime(lost + 0.4, [&, why] { fake.strangerUnderName = why; });
    std::string shown;
    fake.atTime(lost + 2.2, [&] { shown = desk->console.rowText(24, 21, 60); });
    fake.atTime(lost + 3.1, [&] { fake.strangerUnderName = NotTheLine::kNone; });
    EXPECT_FALSE(runFor(4));
    EXPECT_NE(shown.find(expected), std::string::npos) << shown;
    EXPECT_EQ(CommandsSince(fake, commandsBefore), (std::vector<Bytes>{{97, 97}}));
    for (int column = 21; column <= 60; ++column) {
      EXPECT_EQ(desk->console.cell(24, column), before.cell(24, column)) << column;
    }
    int refusals = 0;
    for (size_t i = linesBefore; i < trace.lines.size(); ++i) {
      if (trace.lines[i].find(R"("event": "line-refused", "reason": "fake: not the line")") !=
          std::string::npos) {
        ++refusals;
      }
    }
    EXPECT_EQ(refusals, 1);
  }
}

}  // namespace
