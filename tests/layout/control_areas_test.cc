// SPDX-License-Identifier: GPL-3.0-or-later
// A station of several control areas on the desk: Page Down and Page Up page through their
// pictures, the digit keys act on the area shown, and each area keeps its own picture, states
// and route highlight while it is hidden.
#include "layout/control_areas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/service_point.h"
#include "core/waits.h"
#include "desk/desk.h"
#include "desk/error_handling.h"
#include "desk/startup.h"
#include "station/station_file.h"
#include "support/desk_fixture.h"
#include "support/line_commands.h"
#include "support/trace_lines.h"

namespace {

// Three areas: a turnout on key 1 in each, on accessories 1, 2 and 3; the first two have a
// route on key 7 that sets their turnout straight.
constexpr std::string_view kThreeAreas = R"([[area]]
name = "Nord"
diagram = '''
 Nord
'''
[[area.element]]
key = 1
kind = "turnout-down"
row = 4
column = 5
address = 1
[[area.element]]
key = 7
kind = "route"
row = 5
column = 20
[[area.route]]
key = 7
steps = [{ element = 1, state = "straight" }]

[[area]]
name = "Schattenbahnhof"
diagram = '''
 Schatten
'''
[[area.element]]
key = 1
kind = "turnout-down"
row = 4
column = 5
address = 2
[[area.element]]
key = 7
kind = "route"
row = 5
column = 20
[[area.route]]
key = 7
steps = [{ element = 1, state = "straight" }]

[[area]]
name = "Süd"
diagram = '''
 Süd
'''
[[area.element]]
key = 1
kind = "turnout-down"
row = 4
column = 5
address = 3

[locomotives]
Q = 3
[decoders]
A = 4
)";

const KeyText kPageDown = key::Extended(key::kPageDown);
const KeyText kPageUp = key::Extended(key::kPageUp);

std::shared_ptr<const Station> Loaded(std::string_view text) {
  LayoutLoad load = ParseLayout(text);
  EXPECT_TRUE(load.errors.empty()) << load.errors.front().message;
  return std::make_shared<const Station>(std::move(*load.station));
}

class ControlAreasTest : public ::testing::Test {
 protected:
  void start(std::shared_ptr<const Station> station) {
    Settings settings = WithInterface();
    settings.station = std::move(station);
    desk = std::make_unique<Desk>(fake, fake, settings);
    desk->trace.attach(trace, fake.steadyNow(), "test");
    EXPECT_FALSE(RunGuarded(*desk, [&] { StartUp(*desk); })) << "start-up ended the desk";
  }
  void SetUp() override { start(Loaded(kThreeAreas)); }

  /// Presses `keys` one after the other and runs the main loop until nothing is left to do.
  void press(const std::vector<KeyText>& keys) {
    for (const KeyText& key : keys) fake.press(key);
    const auto status = RunGuarded(*desk, [&] {
      while (MainLoopPass(*desk) || desk->events.anyReady() || fake.keysWaiting() ||
             !desk->keyboard.waiting.empty()) {
      }
    });
    EXPECT_FALSE(status) << "the desk ended";
  }
  /// The position commands that `keys` send.
  std::vector<Bytes> commandsOf(const std::vector<KeyText>& keys) {
    const size_t mark = fake.writes().size();
    press(keys);
    return PositionCommandsSince(fake, mark);
  }
  std::string text(int row, int first, int last) const {
    return desk->console.rowText(row, first, last);
  }
  std::vector<Cell> rows(int first, int last) const {
    std::vector<Cell> cells;
    for (int row = first; row <= last; ++row) {
      for (int column = 1; column <= Console::kColumns; ++column) {
        cells.push_back(desk->console.cell(row, column));
      }
    }
    return cells;
  }

  FakePlatform fake;
  RecordingTrace trace;
  std::unique_ptr<Desk> desk;
};

TEST_F(ControlAreasTest, TheTopEdgeNamesTheAreaShownAndItsNumber) {
  EXPECT_EQ(text(1, 1, 13), "╔═ Nord 1/3 ═");
  EXPECT_EQ(text(1, 70, 80), "══════════╗");
  EXPECT_EQ(text(2, 3, 6), "Nord");
  press({kPageDown});
  EXPECT_EQ(text(1, 1, 24), "╔═ Schattenbahnhof 2/3 ═");
  EXPECT_EQ(text(2, 3, 10), "Schatten");
  press({kPageDown});
  EXPECT_EQ(text(1, 1, 12), "╔═ Süd 3/3 ═") << "an umlaut in the name";
}

TEST_F(ControlAreasTest, PageDownAndPageUpWrapAroundAndTouchNothingBelowThePicture) {
  const std::vector<Cell> first = rows(1, 12);
  const std::vector<Cell> below = rows(13, 25);
  const size_t mark = fake.writes().size();
  press({kPageDown, kPageDown, kPageDown});
  EXPECT_EQ(rows(1, 12), first) << "the third Page Down is back at the first area";
  press({kPageUp});
  EXPECT_EQ(text(1, 3, 11), " Süd 3/3 ") << "Page Up from the first is the last";
  press({kPageUp, kPageDown});
  EXPECT_EQ(text(1, 3, 11), " Süd 3/3 ");
  EXPECT_EQ(rows(13, 25), below);
  EXPECT_EQ(fake.writes().size(), mark) << "paging sends nothing";
}

TEST_F(ControlAreasTest, DigitKeysActOnTheAreaShownEachWithItsOwnStates) {
  EXPECT_EQ(commandsOf({"1"}), (std::vector<Bytes>{{33, 1}}));
  EXPECT_EQ(commandsOf({kPageDown, "1"}), (std::vector<Bytes>{{33, 2}}));
  EXPECT_EQ(commandsOf({kPageDown, "1", "7"}), (std::vector<Bytes>{{33, 3}}))
      << "the third area has no route key";
  // Each area's turnout was thrown once: pressed again, each goes back to straight.
  EXPECT_EQ(commandsOf({kPageDown, "1"}), (std::vector<Bytes>{{34, 1}}));
  EXPECT_EQ(commandsOf({kPageDown, "1"}), (std::vector<Bytes>{{34, 2}}));
}

TEST_F(ControlAreasTest, AHiddenAreaKeepsWhatItsElementsDrew) {
  press({"1"});
  EXPECT_EQ(text(6, 7, 7), "║") << "turnout 1 of the first area diverging";
  press({kPageDown});
  EXPECT_EQ(text(6, 7, 7), " ") << "the second area's turnout has not been keyed";
  // The hidden picture holds the state cells its element drew.
  const AreaPicture& hidden = desk->areaPictures[0];
  EXPECT_EQ(hidden[static_cast<size_t>((6 - 1) * Console::kColumns + 7 - 1)].code, 186);
  press({kPageUp});
  EXPECT_EQ(text(6, 7, 7), "║");
  EXPECT_EQ(text(5, 9, 9), " ") << "and its open track end";
}

TEST_F(ControlAreasTest, ARouteHighlightBelongsToItsArea) {
  press({kPageDown, "7"});
  EXPECT_EQ(desk->console.cell(5, 21).foreground, 2) << "route 7 of the second area lit";
  press({kPageUp});
  EXPECT_EQ(desk->console.cell(5, 21).foreground, 0) << "the first area's route key is plain";
  press({"1", "7", "1"});
  EXPECT_EQ(desk->console.cell(5, 21).foreground, 0) << "its own turnout cleared its highlight";
  press({kPageDown});
  EXPECT_EQ(desk->console.cell(5, 21).foreground, 2)
      << "a turnout of another area leaves the highlight alone";
}

TEST_F(ControlAreasTest, PagingIsDroppedDuringAnEmergencyHalt) {
  fake.pressF1();
  press({kPageDown});
  fake.pressF2();
  press({});
  EXPECT_EQ(text(1, 3, 12), " Nord 1/3 ");
  press({kPageDown});
  EXPECT_EQ(text(1, 3, 23), " Schattenbahnhof 2/3 ") << "after F2 it pages again";
}

TEST_F(ControlAreasTest, PageDownWaitsBehindARoute) {
  // Both keys are typed before the route begins: Page Down waits until it is set.
  EXPECT_EQ(commandsOf({"7", kPageDown, "1"}), (std::vector<Bytes>{{34, 1}, {33, 2}}));
  EXPECT_EQ(text(1, 3, 23), " Schattenbahnhof 2/3 ");
  press({kPageUp});
  EXPECT_EQ(desk->console.cell(5, 21).foreground, 2) << "the route lit its own area's key";
}

TEST_F(ControlAreasTest, TheFlightRecordNamesTheAreaOfASolenoidCommand) {
  press({"1", kPageDown, kPageDown, "1"});
  std::vector<std::string> solenoids;
  for (const std::string& line : trace.lines) {
    if (line.find("\"solenoid\"") != std::string::npos) solenoids.push_back(WithoutTime(line));
  }
  EXPECT_EQ(
      solenoids,
      (std::vector<std::string>{
          R"({"t": _, "bytes": [33, 1], "command": "solenoid", "accessory": 1, "position": "R", "area": 1, "cause": "key 1"})",
          R"({"t": _, "bytes": [33, 3], "command": "solenoid", "accessory": 3, "position": "R", "area": 3, "cause": "key 1"})"}));
}

// Two areas whose routes reach into each other. Nord: turnout 1 on accessory 1; route 7 sets it
// straight; route 0 sets it diverging, then the other area's turnout 1 diverging by its number
// and its signal 2 to stop by its name; route 9 clears that signal only. Schattenbahnhof:
// turnout 1 on accessory 2, signal 2 on accessory 3; route 7 sets its turnout straight, route 3
// sets Nord's turnout straight.
constexpr std::string_view kCrossAreas = R"([[area]]
name = "Nord"
diagram = '''
 Nord
'''
[[area.element]]
key = 1
kind = "turnout-down"
row = 4
column = 5
address = 1
[[area.element]]
key = 7
kind = "route"
row = 5
column = 20
[[area.element]]
key = 0
kind = "route"
row = 8
column = 20
[[area.element]]
key = 9
kind = "route"
row = 10
column = 20
[[area.route]]
key = 7
steps = [{ element = 1, state = "straight" }]
[[area.route]]
key = 0
steps = [{ element = 1, state = "diverging" }, { area = 2, element = 1, state = "diverging" },
         { area = "Schattenbahnhof", element = 2, state = "stop" }]
[[area.route]]
key = 9
steps = [{ area = 2, element = 2, state = "clear" }]

[[area]]
name = "Schattenbahnhof"
diagram = '''
 Schatten
'''
[[area.element]]
key = 1
kind = "turnout-down"
row = 4
column = 5
address = 2
[[area.element]]
key = 2
kind = "signal"
row = 8
column = 30
address = 3
[[area.element]]
key = 7
kind = "route"
row = 5
column = 20
[[area.element]]
key = 3
kind = "route"
row = 10
column = 20
[[area.route]]
key = 7
steps = [{ element = 1, state = "straight" }]
[[area.route]]
key = 3
steps = [{ area = "Nord", element = 1, state = "straight" }]

[locomotives]
Q = 3
[decoders]
A = 4
)";

class CrossAreaRoutesTest : public ControlAreasTest {
 protected:
  void SetUp() override { start(Loaded(kCrossAreas)); }
  /// The foreground colour of the route key digit at (row, 21): 2 when highlit, 0 when plain.
  int routeDigit(int row) const { return desk->console.cell(row, 21).foreground; }
};

TEST_F(CrossAreaRoutesTest, AStepSendsTheOtherAreasBytesAndItsPictureShowsTheState) {
  EXPECT_EQ(commandsOf({"0"}), (std::vector<Bytes>{{33, 1}, {33, 2}, {33, 3}}));
  EXPECT_EQ(text(6, 7, 7), "║") << "Nord's own turnout diverging";
  EXPECT_EQ(text(9, 32, 33), "  ") << "the other area's signal is not drawn on this one";
  press({kPageDown});
  EXPECT_EQ(text(1, 3, 23), " Schattenbahnhof 2/2 ");
  EXPECT_EQ(text(5, 9, 9) + text(6, 7, 7), " ║") << "its turnout diverging";
  EXPECT_EQ(text(9, 32, 33), "R ") << "its signal at stop";
  // The route's states are the area's own: the next presses step on from them.
  EXPECT_EQ(commandsOf({"1", "2"}), (std::vector<Bytes>{{34, 2}, {34, 3}}));
  press({kPageUp});
  EXPECT_EQ(text(6, 7, 7), "║") << "and Nord's picture as the route left it";
}

TEST_F(CrossAreaRoutesTest, EachAreaKeepsItsOwnHighlightAndATurnoutStepClearsItsArea) {
  press({kPageDown, "7", kPageUp});
  EXPECT_EQ(routeDigit(5), 0);
  press({"7", "0"});
  EXPECT_EQ(routeDigit(8), 2) << "route 0 is lit in its own area";
  EXPECT_EQ(routeDigit(5), 0) << "and took the highlight from route 7, another key";
  press({kPageDown});
  EXPECT_EQ(routeDigit(5), 0) << "route 0 threw this area's turnout: its route 7 went out";

  press({"7", "3"});
  EXPECT_EQ(routeDigit(10), 2) << "route 3 lit in Schattenbahnhof";
  EXPECT_EQ(routeDigit(5), 0);
  press({kPageUp});
  EXPECT_EQ(routeDigit(8), 0) << "route 3 threw Nord's turnout: Nord's route 0 went out";
  EXPECT_EQ(text(5, 9, 9) + text(6, 7, 7), "═ ") << "and Nord's turnout shows straight";
}

TEST_F(CrossAreaRoutesTest, ASignalStepLeavesTheOtherAreasHighlight) {
  press({kPageDown, "7", kPageUp});
  EXPECT_EQ(commandsOf({"9"}), (std::vector<Bytes>{{34, 3}}));
  EXPECT_EQ(routeDigit(10), 2);
  press({kPageDown});
  EXPECT_EQ(routeDigit(5), 2) << "a signal of this area set by Nord's route";
  EXPECT_EQ(text(9, 32, 33), "G ");
}

TEST_F(CrossAreaRoutesTest, TheRecordNamesTheAreaOfTheElementAStepSwitches) {
  press({"0"});
  std::vector<std::string> solenoids;
  for (const std::string& line : trace.lines) {
    if (line.find("\"solenoid\"") != std::string::npos) solenoids.push_back(WithoutTime(line));
  }
  EXPECT_EQ(
      solenoids,
      (std::vector<std::string>{
          R"({"t": _, "bytes": [33, 1], "command": "solenoid", "accessory": 1, "position": "R", "area": 1, "cause": "route 0 step 1"})",
          R"({"t": _, "bytes": [33, 2], "command": "solenoid", "accessory": 2, "position": "R", "area": 2, "cause": "route 0 step 2"})",
          R"({"t": _, "bytes": [33, 3], "command": "solenoid", "accessory": 3, "position": "R", "area": 2, "cause": "route 0 step 3"})"}));
}

TEST_F(CrossAreaRoutesTest, AnEmergencyHaltHoldsAStepIntoAnotherAreaUntilF2) {
  const size_t mark = fake.writes().size();
  std::vector<Bytes> sentDuringHalt;
  uint8_t signalDuringHalt = 0;
  bool halted = false;
  fake.beforeWriteAttempt = [&] {
    // F1 while the first step into Schattenbahnhof goes out: the second one is held.
    if (halted || fake.writes().size() != mark + 1) return;
    halted = true;
    fake.pressF1();
    fake.atTime(fake.steadyNow() + 2.5, [&] {
      sentDuringHalt = PositionCommandsSince(fake, mark);
      signalDuringHalt = desk->areaPictures[1][(9 - 1) * Console::kColumns + 32 - 1].code;
    });
    fake.atTime(fake.steadyNow() + 3.0, [&] { fake.pressF2(); });
  };
  press({"0"});
  fake.beforeWriteAttempt = nullptr;
  EXPECT_EQ(sentDuringHalt, (std::vector<Bytes>{{33, 1}, {33, 2}, {97, 97}}));
  EXPECT_EQ(signalDuringHalt, 'R') << "the held step drew its signal into the hidden picture";
  EXPECT_EQ(PositionCommandsSince(fake, mark),
            (std::vector<Bytes>{{33, 1}, {33, 2}, {97, 97}, {96, 96}, {33, 3}}));
  EXPECT_EQ(text(1, 3, 12), " Nord 1/2 ") << "the area shown stays shown throughout";
  EXPECT_EQ(routeDigit(8), 2);
}

// F1 at every service point of a route that reaches into another area, F2 a second later: the
// route ends as it would without the halt, in its commands, both pictures and both highlights,
// with only STOP and GO between its commands.
TEST_F(CrossAreaRoutesTest, AHaltAtAnyPointOfTheRouteEndsAsTheRouteWouldWithoutIt) {
  // Each area's route 7 lit before route 0 is set.
  const auto setUp = [&] { press({kPageDown, "7", kPageUp, "7"}); };
  setUp();
  size_t mark = fake.writes().size();
  press({"0"});
  const std::vector<Bytes> commands = PositionCommandsSince(fake, mark);
  const std::vector<Cell> nord = rows(1, 12);
  const AreaPicture schatten = desk->areaPictures[1];
  ASSERT_EQ(commands, (std::vector<Bytes>{{33, 1}, {33, 2}, {33, 3}}));
  ASSERT_EQ(routeDigit(8) * 10 + routeDigit(5), 20) << "Nord's route 0 lit, its 7 plain";
  ASSERT_EQ(schatten[(5 - 1) * Console::kColumns + 21 - 1].foreground, 0)
      << "the turnout step took Schattenbahnhof's highlight";

  // Service points are counted from the route key's handler on, until F1 falls after it. How
  // many the route passes depends on where the one-second tick falls.
  int landedInside = 0;
  for (uint64_t n = 1; n < 2000; ++n) {
    SCOPED_TRACE("F1 at service point " + std::to_string(n) + " of the route key");
    setUp();
    ASSERT_EQ(routeDigit(5), 2);
    mark = fake.writes().size();
    bool fired = false;
    bool pressed = false;
    bool inside = false;
    bool released = false;
    const auto halt = [&] {
      fired = true;
      inside = !pressed && fake.lastServicePoint().find("(MainLoopPass)") == std::string::npos;
      fake.pressF1();
      fake.atTime(fake.steadyNow() + 1.0, [&] {
        released = true;
        fake.pressF2();
      });
    };
    bool armed = false;
    fake.atEachServicePoint = [&] {
      if (armed || fake.lastServicePoint().find("(PressElementKey)") == std::string::npos) return;
      armed = true;
      fake.afterServicePoints(n - 1, halt);
    };
    press({"0"});
    pressed = true;
    fake.atEachServicePoint = nullptr;
    // The route had fewer service points this time (the tick's phase differs): F1 comes next.
    EXPECT_FALSE(RunGuarded(*desk, [&] {
      while (!fired) ServeEvents(*desk);
      while (!released) Idle(*desk, 1.0);
    }));
    press({});
    ASSERT_TRUE(released);
    std::vector<Bytes> sent = PositionCommandsSince(fake, mark);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), Bytes{97, 97}), 1);
    EXPECT_EQ(std::erase(sent, Bytes{96, 96}), 1u);
    EXPECT_EQ(WithoutStops(sent), commands);
    EXPECT_EQ(desk->runningFlag, 1);
    EXPECT_EQ(rows(1, 12), nord) << "Nord's picture, route 0 lit, route 7 plain";
    EXPECT_EQ(desk->areaPictures[1], schatten) << "Schattenbahnhof's, its route 7 plain";
    EXPECT_FALSE(desk->layout.otherAreaSwitched.has_value());
    if (!inside) break;
    ++landedInside;
  }
  EXPECT_GT(landedInside, 100) << "the route's service points";
}

// Ten route keys in one area, each setting a signal of the other: every key sets its own
// route, and only its digit is lit, whichever key had the highlight before. Key 6 holds route
// 10, the last one, with twenty steps.
TEST_F(ControlAreasTest, TenRouteKeysOfOneAreaEachSetTheirRouteAndTakeTheHighlight) {
  std::string nord = "[[area]]\nname = \"Nord\"\ndiagram = '''\n Nord\n'''\n";
  std::string schatten = "[[area]]\nname = \"Schattenbahnhof\"\ndiagram = '''\n Schatten\n'''\n";
  std::string twenty;
  for (int key = 0; key <= 9; ++key) {
    const std::string k = std::to_string(key);
    nord += "[[area.element]]\nkey = " + k +
            "\nkind = \"route\"\nrow = " + std::to_string(2 + key) + "\ncolumn = 20\n";
    schatten += "[[area.element]]\nkey = " + k +
                "\nkind = \"signal\"\nrow = 4\ncolumn = " + std::to_string(3 + 7 * key) +
                "\naddress = " + std::to_string(10 + key) + "\n";
    twenty += "{ area = 2, element = " + k + ", state = \"stop\" }, ";
  }
  for (int key = 0; key <= 9; ++key) {
    const std::string k = std::to_string(key);
    twenty += "{ area = 2, element = " + k + ", state = \"clear\" }, ";
  }
  for (int key = 0; key <= 9; ++key) {
    const std::string k = std::to_string(key);
    nord += "[[area.route]]\nkey = " + k + "\nsteps = [" +
            (key == 6 ? twenty : "{ area = 2, element = " + k + ", state = \"stop\" }") + "]\n";
  }
  start(Loaded(nord + schatten + "[locomotives]\nQ = 3\n[decoders]\nA = 4\n"));

  const auto litDigits = [&] {
    std::string lit;
    for (int key = 0; key <= 9; ++key) {
      const Cell& digit = desk->console.cell(2 + key, 21);
      EXPECT_EQ(digit.code, '0' + key);
      if (digit.foreground == 2) lit += std::to_string(key);
    }
    return lit;
  };
  EXPECT_EQ(litDigits(), "");
  for (const int key : {3, 0, 9, 7, 1, 8, 2, 5, 4, 6, 6, 0}) {
    SCOPED_TRACE("key " + std::to_string(key));
    std::vector<Bytes> expected;
    for (const uint8_t letter : {uint8_t{33}, uint8_t{34}}) {
      for (int signal = 0; signal <= 9; ++signal) {
        if (key == 6 || (signal == key && letter == 33)) {
          expected.push_back({letter, static_cast<uint8_t>(10 + signal)});
        }
      }
    }
    EXPECT_EQ(commandsOf({std::to_string(key)}), expected);
    EXPECT_EQ(litDigits(), std::to_string(key));
  }
}

class OneAreaTest : public ControlAreasTest {
 protected:
  void SetUp() override { start(nullptr); }
};

TEST_F(OneAreaTest, PagingDoesNothingAndTheRecordNamesNoArea) {
  const std::vector<Cell> screen = rows(1, 25);
  const size_t mark = fake.writes().size();
  press({kPageDown, kPageUp});
  EXPECT_EQ(rows(1, 25), screen);
  EXPECT_EQ(fake.writes().size(), mark);
  press({"1"});
  ASSERT_FALSE(trace.lines.empty());
  EXPECT_EQ(trace.lines.back().find("\"area\""), std::string::npos) << trace.lines.back();
}

}  // namespace
