// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/remembered_layout.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/halt_field.h"
#include "core/state_sink.h"
#include "core/unfinished_string_notice.h"
#include "desk/error_handling.h"
#include "desk/startup.h"
#include "layout/element_lookup.h"
#include "station/state_file.h"
#include "station/station_file.h"
#include "support/desk_fixture.h"
#include "support/source_path.h"
#include "support/trace_lines.h"
#include "support/two_area_station.h"

namespace {

/// Keeps every text the desk hands over, as the file would hold the last one.
class RecordingStateSink : public StateSink {
 public:
  void replace(std::string text) override { texts.push_back(std::move(text)); }
  void retry() override { ++retries; }
  std::optional<StateTrouble> failure() override { return std::exchange(failing, std::nullopt); }

  std::vector<std::string> texts;
  int retries = 0;
  std::optional<StateTrouble> failing;
};

constexpr int kBlank = 32;
constexpr int kVertical = 186;
constexpr int kHorizontal = 205;
const Bytes kGo = {96, 96};

StateFile LindenbrunnFile(std::vector<RememberedElement> elements) {
  StateFile file;
  file.station = "Bahnhof Lindenbrunn";
  file.saved = std::chrono::sys_days{std::chrono::year{2027} / 1 / 4} + std::chrono::hours{18};
  file.elements = std::move(elements);
  return file;
}

class RememberedLayoutTest : public DeskFixture {
 protected:
  /// Starts the desk with --state, the file holding `file` (nothing: a new file).
  void startWithState(std::optional<StateFile> file, Settings settings = WithInterface()) {
    settings.stateFile = "lindenbrunn.state";
    if (file) settings.rememberedStates = std::make_shared<const StateFile>(std::move(*file));
    create(std::move(settings));
    desk->remembered.sink = &sink;
    desk->trace.attach(trace, fake.steadyNow(), "test");
    ASSERT_FALSE(RunGuarded(*desk, [&] { StartUp(*desk); }).has_value());
  }

  /// The state that the last text handed over gives element `key` of area `area`; "" when the
  /// text has no such element, "unknown" while it is unknown.
  std::string stateInFile(int key, int area = 1) const {
    if (sink.texts.empty()) return "";
    const auto read = ReadStateFile(sink.texts.back());
    EXPECT_TRUE(std::holds_alternative<StateFile>(read)) << sink.texts.back();
    if (!std::holds_alternative<StateFile>(read)) return "";
    for (const RememberedElement& element : std::get<StateFile>(read).elements) {
      if (element.key == key && element.area == area) return element.state.value_or("unknown");
    }
    return "";
  }

  std::vector<std::string> noticeRows(int first = RememberedNotice::kFirstRow) const {
    return {text(first, 21, 60), text(first + 1, 21, 60), text(first + 2, 21, 60)};
  }

  RecordingStateSink sink;
  RecordingTrace trace;
};

TEST_F(RememberedLayoutTest, TheFilesStatesAreDrawnAndSteppedOnWhileOnlyGoGoesOutTwice) {
  startWithState(LindenbrunnFile({
      {1, 0, "signal-two-address", 9, 10, "clear-second-lamp"},
      {1, 1, "turnout-down", 1, 0, "diverging"},
      {1, 3, "three-way", 3, 4, std::nullopt},
  }));
  EXPECT_EQ(commandsSince(0), (std::vector<Bytes>{kGo, kGo}));
  EXPECT_EQ(code(4, 25), kBlank);  // turnout 1 diverging
  EXPECT_EQ(code(5, 23), kVertical);
  EXPECT_EQ(text(7, 68, 69), "GG");      // signal 0, clear with its second lamp
  EXPECT_EQ(ElementState(*desk, 3), 0);  // unknown: blank, as before its first key
  EXPECT_EQ(text(6, 49, 49) + text(7, 47, 47) + text(8, 49, 49), "   ");
  EXPECT_EQ(noticeRows(), (std::vector<std::string>{"  Stellungen vom 04.01.2027, 18:00 Uhr  ",
                                                    "        übernommen: 2   leer: 5         ",
                                                    " davon 4 neu oder geändert, 1 unbekannt "}));
  EXPECT_TRUE(sink.texts.empty()) << "nothing is written before a command";
  ASSERT_FALSE(trace.lines.empty());
  EXPECT_EQ(WithoutTime(trace.lines[0]),
            "{\"t\": _, \"event\": \"states-taken-over\", \"file\": \"lindenbrunn.state\", "
            "\"new-file\": false, \"saved\": \"2027-01-04T18:00:00Z\", \"remembered\": 2, "
            "\"unknown\": 1, \"new-or-changed\": 4}");

  // The next press steps on from the state remembered, not from the first one.
  const size_t mark = commandMark();
  typeAndRun("1");
  EXPECT_EQ(commandsSince(mark), (std::vector<Bytes>{{34, 1}}));
  EXPECT_EQ(code(4, 25), kHorizontal);
  EXPECT_EQ(stateInFile(1), "straight");
  EXPECT_EQ(stateInFile(0), "clear-second-lamp");
  EXPECT_EQ(stateInFile(3), "unknown");
  EXPECT_EQ(stateInFile(7), "") << "a route key has no state";
}

TEST_F(RememberedLayoutTest, ElementsNewOrChangedSinceTheFileStartBlank) {
  startWithState(LindenbrunnFile({
      {1, 1, "turnout-down", 5, 0, "diverging"},    // another address
      {1, 4, "signal", 5, 0, "stop"},               // another kind: it is a signal-two-green
      {1, 5, "signal", 6, 0, "stop"},               // as it is
      {1, 0, "signal-two-address", 9, 11, "stop"},  // another second address
      {1, 12, "signal", 6, 0, "stop"},              // a key the station no longer has
  }));
  EXPECT_EQ(ElementState(*desk, 1), 0);
  EXPECT_EQ(code(5, 23), kBlank);
  EXPECT_EQ(ElementState(*desk, 5), 1);
  EXPECT_EQ(text(7, 38, 39), "R ");
  EXPECT_EQ(text(7, 68, 69), "  ");
  EXPECT_EQ(noticeRows()[1], "        übernommen: 1   leer: 6         ");
  EXPECT_EQ(noticeRows()[2], "       davon 6 neu oder geändert        ");
}

// A route whose line is lost on its third step: what went out before stays remembered, the
// step whose command the line never took does not, though the desk has drawn it.
TEST_F(RememberedLayoutTest, ALineLostInTheMiddleOfARouteKeepsOnlyWhatWentOut) {
  startWithState(std::nullopt);
  bool lost = false;
  fake.beforeWriteAttempt = [&] {
    if (lost || ElementState(*desk, 6) != 1) return;
    lost = true;
    fake.loseLine();
    fake.atTime(fake.steadyNow() + 2.0, [&] { fake.pressF10(); });
  };
  EXPECT_TRUE(typeAndRun("7").has_value()) << "F10 ends the desk while the line is gone";
  EXPECT_EQ(stateInFile(1), "straight");
  EXPECT_EQ(stateInFile(5), "stop");
  EXPECT_EQ(stateInFile(6), "unknown");
  EXPECT_EQ(stateInFile(3), "unknown");
  EXPECT_EQ(stateInFile(0), "unknown");
}

TEST_F(RememberedLayoutTest, AnElementOfTwoCommandsWithOneOutIsUnknown) {
  startWithState(std::nullopt);
  typeAndRun("0");
  EXPECT_EQ(stateInFile(0), "stop");
  fake.beforeWriteAttempt = [&] {
    if (fake.writes().back().bytes != Bytes{34, 9}) return;
    fake.beforeWriteAttempt = nullptr;
    fake.loseLine();
    fake.atTime(fake.steadyNow() + 2.0, [&] { fake.pressF10(); });
  };
  EXPECT_TRUE(typeAndRun("0").has_value());
  EXPECT_EQ(text(7, 68, 69), "GG") << "drawn, though only its first command went out";
  EXPECT_EQ(stateInFile(0), "unknown");
}

// F1 between the drawing and the command: the picture changes at once, the file only once
// the command has gone out after F2.
TEST_F(RememberedLayoutTest, AStateHeldBackByAHaltIsRememberedOnlyOnceItGoesOut) {
  startWithState(std::nullopt);
  bool heldBack = false;
  fake.atEachServicePoint = [&] {
    if (code(5, 23) != kVertical) return;
    fake.atEachServicePoint = nullptr;
    fake.pressF1();
    fake.atTime(fake.steadyNow() + 1.0, [&] {
      heldBack = desk->runningFlag == 0 && sink.texts.empty();
      fake.pressF2();
    });
  };
  typeAndRun("1");
  EXPECT_TRUE(heldBack);
  EXPECT_EQ(stateInFile(1), "diverging");
  // Only a change is written: the same state set again by a route is no new text.
  const size_t texts = sink.texts.size();
  typeAndRun("55");  // stop, clear
  EXPECT_EQ(sink.texts.size(), texts + 2);
  EXPECT_EQ(stateInFile(5), "clear");
}

TEST_F(RememberedLayoutTest, TheNoticeGoesAfterItsSecondsOrAtTheFirstKey) {
  startWithState(std::nullopt);
  EXPECT_EQ(noticeRows()[0], "     Noch keine Stellungen gemerkt:     ");
  runFor(RememberedNotice::kStartSeconds - 1.5);
  EXPECT_TRUE(desk->remembered.notice.shown());
  runFor(2.0);
  EXPECT_FALSE(desk->remembered.notice.shown());
  EXPECT_EQ(noticeRows()[0], std::string(40, ' '));

  startWithState(std::nullopt);
  typeAndRun("b");  // a key that does nothing else
  EXPECT_FALSE(desk->remembered.notice.shown());
  EXPECT_EQ(noticeRows()[1], std::string(40, ' '));
}

// A terminal string left open while the notice stands: each notice shows whole, and when both
// have gone no stale line of either is left in the middle of the desk.
TEST_F(RememberedLayoutTest, TheNoticeAndTheUnfinishedStringsNoticeNeverCoverEachOther) {
  startWithState(std::nullopt);
  fake.stringOpenSince = fake.steadyNow();
  runFor(1.5);
  ASSERT_TRUE(desk->stringNotice.shown());
  EXPECT_EQ(noticeRows()[0], "     Noch keine Stellungen gemerkt:     ");
  EXPECT_EQ(noticeRows(UnfinishedStringNotice::kFirstRow)[0],
            "    Unvollständige Terminalmeldung:     ");
  fake.stringOpenSince.reset();
  runFor(1.0);
  EXPECT_EQ(noticeRows()[0], "     Noch keine Stellungen gemerkt:     ");
  runFor(RememberedNotice::kStartSeconds);
  for (int row = 13; row <= 24; ++row) {
    if (row == kHaltRow) continue;
    EXPECT_EQ(text(row, 21, 60), std::string(40, ' ')) << "row " << row;
  }

  // The other way round: the string opened first, the failure said while its notice stands.
  startWithState(std::nullopt);
  typeAndRun("1");
  fake.stringOpenSince = fake.steadyNow();
  runFor(1.5);
  sink.failing =
      StateTrouble{"cannot write the state file 'lindenbrunn.state': Input/output error"};
  runFor(1.5);
  EXPECT_EQ(noticeRows()[0], "Die Stellungen werden nicht gespeichert:");
  EXPECT_EQ(noticeRows(UnfinishedStringNotice::kFirstRow)[0],
            "    Unvollständige Terminalmeldung:     ");
}

TEST_F(RememberedLayoutTest, AFailedWriteIsSaidOnTheScreenOnceAndTheDeskGoesOn) {
  startWithState(std::nullopt);
  typeAndRun("1");
  sink.failing =
      StateTrouble{"cannot write the state file 'lindenbrunn.state': No space left on device"};
  runFor(1.5);
  EXPECT_EQ(desk->remembered.failure,
            "cannot write the state file 'lindenbrunn.state': No "
            "space left on device");
  EXPECT_EQ(noticeRows()[0], "Die Stellungen werden nicht gespeichert:");
  EXPECT_GT(sink.retries, 0);
  runFor(30);
  EXPECT_TRUE(desk->remembered.notice.shown()) << "it stays until a key";
  const size_t mark = commandMark();
  typeAndRun("1");
  EXPECT_EQ(commandsSince(mark), (std::vector<Bytes>{{34, 1}}));
  EXPECT_FALSE(desk->remembered.notice.shown());
}

TEST_F(RememberedLayoutTest, AFileRemovedAndWrittenAgainIsSaidAsSuch) {
  startWithState(std::nullopt);
  typeAndRun("1");
  sink.failing = StateTrouble{"the state file 'lindenbrunn.state' was removed", true};
  runFor(1.5);
  EXPECT_EQ(noticeRows()[0], " Die Datei der Stellungen war gelöscht: ");
  EXPECT_EQ(desk->remembered.failure, "the state file 'lindenbrunn.state' was removed");
}

TEST_F(RememberedLayoutTest, WithoutAStateFileNothingIsTakenOverOrKept) {
  Settings settings = WithInterface();
  start(settings);
  EXPECT_FALSE(desk->remembered.notice.shown());
  EXPECT_EQ(noticeRows()[0], std::string(40, ' '));
  desk->trace.attach(trace, fake.steadyNow(), "test");
  typeAndRun("17");
  for (const std::string& line : trace.lines) {
    EXPECT_EQ(line.find("states-"), std::string::npos) << line;
  }
}

TEST_F(RememberedLayoutTest, EveryAreaTakesOverItsOwnStatesAndKeepsThem) {
  LayoutLoad load = ParseLayout(kTwoAreas);
  ASSERT_TRUE(load.station);
  Settings settings = WithInterface();
  settings.layoutFile = "two.toml";
  settings.station = std::make_shared<const Station>(*load.station);
  StateFile file;
  file.station = "Talheim, Schattenbahnhof";
  file.elements = {{2, 1, "signal", 2, 0, "stop"}, {1, 1, "turnout-down", 1, 0, std::nullopt}};
  startWithState(file, settings);
  EXPECT_EQ(noticeRows()[1], "        übernommen: 1   leer: 1         ");
  fake.press(key::Extended(key::kPageDown));
  runUntilIdle();
  EXPECT_EQ(ElementState(*desk, 1), 1);
  EXPECT_EQ(text(5, 7, 8), "R ");
  typeAndRun("1");  // clear, in the second area
  EXPECT_EQ(stateInFile(1, 2), "clear");
  EXPECT_EQ(stateInFile(1, 1), "unknown");
}

// A route's step into another area is remembered as that area's element, once its command is
// out, as a step of the area's own route would be.
TEST_F(RememberedLayoutTest, ARouteStepIntoAnotherAreaIsRememberedForThatArea) {
  std::string layout(kTwoAreas);
  const std::string talheimTurnout = "address = 1\n";
  layout.replace(
      layout.find(talheimTurnout), talheimTurnout.size(),
      "address = 1\n\n[[area.element]]\nkey = 0\nkind = \"route\"\nrow = 8\ncolumn = 12\n"
      "\n[[area.route]]\nkey = 0\nsteps = [{ element = 1, state = \"diverging\" }, "
      "{ area = \"Schattenbahnhof\", element = 1, state = \"clear\" }]\n");
  LayoutLoad load = ParseLayout(layout);
  ASSERT_TRUE(load.station) << load.errors.front().message;
  Settings settings = WithInterface();
  settings.layoutFile = "two.toml";
  settings.station = std::make_shared<const Station>(*load.station);
  startWithState(std::nullopt, settings);
  const size_t mark = commandMark();
  typeAndRun("0");
  EXPECT_EQ(commandsSince(mark), (std::vector<Bytes>{{33, 1}, {34, 2}}));
  EXPECT_EQ(stateInFile(1, 1), "diverging");
  EXPECT_EQ(stateInFile(1, 2), "clear");

  // Taken over at the next start, into the other area's picture.
  StateFile file = std::get<StateFile>(ReadStateFile(sink.texts.back()));
  desk.reset();
  sink.texts.clear();
  startWithState(std::move(file), settings);
  EXPECT_EQ(noticeRows()[1], "        übernommen: 2   leer: 0         ");
  fake.press(key::Extended(key::kPageDown));
  runUntilIdle();
  EXPECT_EQ(ElementState(*desk, 1), 0) << "the signal clear";
  EXPECT_EQ(text(5, 7, 8), "G ");
}

}  // namespace

namespace {

// A route of one area that sets elements of another: each is kept in its own area, as its
// commands reach the line.
TEST_F(RememberedLayoutTest, ARouteStepInAnotherAreaIsKeptInThatArea) {
  LayoutLoad load = LoadLayoutFile(SourcePath("tests/station/data/cross_area.toml"));
  ASSERT_TRUE(load.station);
  Settings settings = WithInterface();
  settings.layoutFile = "cross_area.toml";
  settings.station = std::make_shared<const Station>(*load.station);
  startWithState(std::nullopt, settings);
  typeAndRun("0");
  EXPECT_EQ(stateInFile(1, 1), "diverging");
  EXPECT_EQ(stateInFile(2, 1), "clear");
  EXPECT_EQ(stateInFile(1, 2), "diverging");
  EXPECT_EQ(stateInFile(3, 2), "lower");
  EXPECT_EQ(stateInFile(4, 2), "unknown");
}

}  // namespace
