// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/station_state.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/console.h"
#include "screen/desk_drawing.h"
#include "screen/state_cells.h"
#include "sim/simulator.h"
#include "sim/simulator_view.h"
#include "station/element_kinds.h"
#include "station/station.h"
#include "station/station_file.h"
#include "support/source_path.h"

namespace sim {

namespace {

using Shown = ElementView::Shown;

// One solenoid command to send: the number of the accessory and the position it is driven to, 'R'
// or 'G'.
struct Position {
  int accessory;
  char letter;
};

struct PositionCase {
  const char* what;
  int key;  ///< an element of the built-in station, or of `station`
  std::vector<Position> arrived;
  ElementView expected;
  int warnings = 0;        ///< impossible-position warnings of the last command
  bool everyHand = false;  ///< on tests/station/data/every_hand.toml
};

std::shared_ptr<const Station> EveryHand() {
  static const std::shared_ptr<const Station> station = [] {
    LayoutLoad load = LoadLayoutFile(SourcePath("tests/station/data/every_hand.toml"));
    return load.station ? std::make_shared<const Station>(std::move(*load.station)) : nullptr;
  }();
  return station;
}

// Blank and fault carry state 0, because the whole view is compared, its state included.
constexpr ElementView kBlank{Shown::kBlank, 0};
constexpr ElementView kFault{Shown::kFault, 0};
constexpr ElementView State(int16_t state) {
  return {Shown::kState, state};
}

// The built-in station: key 1 a turnout (branch down) on 1, key 2 one (branch up) on 2, key 3
// the three-way turnout on 3 and 4, keys 4 and 6 two-green signals on 5 and 7, key 5 a
// one-green signal on 6, key 0 the two-address signal on 9 and 10.
const PositionCase kCases[] = {
    {"turnout down, nothing yet", 1, {}, kBlank},
    {"turnout down, R", 1, {{1, 'R'}}, State(1)},
    {"turnout down, G", 1, {{1, 'G'}}, State(0)},
    {"turnout up, R", 2, {{2, 'R'}}, State(1)},
    {"turnout up, R then G", 2, {{2, 'R'}, {2, 'G'}}, State(0)},
    {"one-green signal, R", 5, {{6, 'R'}}, State(1)},
    {"one-green signal, G", 5, {{6, 'G'}}, State(0)},
    {"two-green signal, R", 4, {{5, 'R'}}, State(1)},
    {"two-green signal, G", 4, {{5, 'G'}}, State(0)},
    {"three-way, one drive only", 3, {{4, 'G'}}, kBlank},
    {"three-way, R G", 3, {{4, 'G'}, {3, 'R'}}, State(0)},
    {"three-way, G G", 3, {{4, 'G'}, {3, 'G'}}, State(1)},
    {"three-way, G R", 3, {{3, 'G'}, {4, 'R'}}, State(2)},
    {"three-way, R R", 3, {{3, 'R'}, {4, 'R'}}, kFault, 1},
    {"three-way, R R mended", 3, {{3, 'R'}, {4, 'R'}, {4, 'G'}}, State(0)},
    {"two-address signal, second lamp alone", 0, {{10, 'G'}}, kBlank},
    {"two-address signal, stop", 0, {{9, 'R'}}, State(1)},
    {"two-address signal, clear", 0, {{9, 'R'}, {9, 'G'}}, State(0)},
    {"two-address signal, second lamp", 0, {{9, 'G'}, {10, 'G'}}, State(2)},
    // Its clear state after the second lamp sends R and G to the first address only: the R
    // puts the second lamp out, although the second address still stands at G.
    {"two-address signal, second lamp put out",
     0,
     {{9, 'G'}, {10, 'G'}, {9, 'R'}, {9, 'G'}},
     State(0)},
    {"two-address signal, G on the first keeps the lamp",
     0,
     {{9, 'G'}, {10, 'G'}, {9, 'G'}},
     State(2)},
    {"two-address signal, R on the second", 0, {{9, 'G'}, {10, 'R'}}, kFault, 1},
    {"two-address signal, second lamp at stop", 0, {{9, 'R'}, {10, 'G'}}, kFault, 1},
    // The other hands, key 1 a turnout up from the left on 1, key 2 one down from the right on
    // 2, key 3 the three-way turnout from the left on 3 and 4.
    {"turnout up from the left, R", 1, {{1, 'R'}}, State(1), 0, true},
    {"turnout up from the left, G", 1, {{1, 'R'}, {1, 'G'}}, State(0), 0, true},
    {"turnout down from the right, R", 2, {{2, 'R'}}, State(1), 0, true},
    {"turnout down from the right, G", 2, {{2, 'G'}}, State(0), 0, true},
    {"three-way from the left, one drive only", 3, {{3, 'R'}}, kBlank, 0, true},
    {"three-way from the left, R G", 3, {{4, 'G'}, {3, 'R'}}, State(0), 0, true},
    {"three-way from the left, G G", 3, {{4, 'G'}, {3, 'G'}}, State(1), 0, true},
    {"three-way from the left, G R", 3, {{3, 'G'}, {4, 'R'}}, State(2), 0, true},
    {"three-way from the left, R R", 3, {{3, 'R'}, {4, 'R'}}, kFault, 1, true},
};

// Writes the element's three rows of five cells as code/foreground/background, so that two
// drawings compare as text and a mismatch can be read. The origin lies just outside the cells: for
// origin row 5 and column 65 they are rows 6 to 8 and columns 66 to 70.
std::string Cells(const Console& console, const ElementEntry& entry) {
  std::string text;
  for (int r = 1; r <= 3; ++r) {
    for (int c = 1; c <= 5; ++c) {
      const Cell& cell = console.cell(entry.originRow + r, entry.originColumn + c);
      text += std::to_string(cell.code) + "/" + std::to_string(cell.foreground) + "/" +
              std::to_string(cell.background) + " ";
    }
    text += "\n";
  }
  return text;
}

void PrintTo(const PositionCase& c, std::ostream* out) {
  *out << c.what;
}

class PositionTest : public ::testing::TestWithParam<PositionCase> {};

TEST_P(PositionTest, TheElementShowsWhatTheArrivedPositionsGive) {
  const PositionCase& c = GetParam();
  const std::shared_ptr<const Station> station = c.everyHand ? EveryHand() : nullptr;
  ASSERT_TRUE(station || !c.everyHand);
  Simulator simulator(
      1.5, [](std::string_view, Simulator::LineKind) {}, station);
  int warnings = 0;
  for (const Position& p : c.arrived) {
    const int64_t before = simulator.warningCount();
    const uint8_t first = p.letter == 'R' ? 33 : 34;
    const uint8_t bytes[] = {first, static_cast<uint8_t>(p.accessory), 32};
    simulator.receive(bytes, 1.0);
    warnings = static_cast<int>(simulator.warningCount() - before);
  }
  EXPECT_EQ(simulator.station().view(c.key), c.expected);
  EXPECT_EQ(warnings, c.warnings);

  // The view's cells of the element, against the desk's own drawing of that state on a desk
  // as start-up leaves it (blank state cells).
  Console view;
  DrawSimulatorView(simulator, 1.0, "/dev/pts/7", "", view);
  Console desk = DrawnDesk(station.get());
  const ElementEntry& entry = simulator.tables().elements[static_cast<size_t>(c.key)];
  if (c.expected.shown == Shown::kState) {
    for (const StateCell& cell :
         KindOfType(entry.elementType)->states()[static_cast<size_t>(c.expected.state)].cells) {
      if (cell.row != 0) DrawStateCell(desk, entry, cell);
    }
  }
  if (c.expected.shown == Shown::kFault) {
    EXPECT_NE(Cells(view, entry), Cells(desk, entry));
    for (const StateCell& cell : KindOfType(entry.elementType)->states().front().cells) {
      if (cell.row == 0) continue;
      const Cell& shown = view.cell(entry.originRow + cell.row, entry.originColumn + cell.column);
      EXPECT_EQ(shown.code, 'X');
      EXPECT_EQ(shown.background, 4) << "the fault in red";
    }
  } else {
    EXPECT_EQ(Cells(view, entry), Cells(desk, entry));
  }
}

INSTANTIATE_TEST_SUITE_P(Pairs, PositionTest, ::testing::ValuesIn(kCases), [](const auto& test) {
  std::string name = test.param.what;
  for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name;
});

// The desk's row of a kind and the simulator's reading of it agree: whatever state an element
// was in, the commands of the next state read back as that state, without a warning.
TEST(StationStateTest, EveryKindReadsBackTheStateItsCommandsSet) {
  for (const ElementKind& kind : kElementKinds) {
    if (kind.states().empty()) continue;
    SCOPED_TRACE(std::string(kind.name));
    Tables tables;
    tables.elements[1] = {10, 2, kind.type, 1, kind.addressCount == 2 ? int16_t{2} : int16_t{0}};
    const auto send = [](StationState& station, const KindState& state) {
      std::vector<Warning> warnings;
      for (const SolenoidCommand& command : state.commands) {
        if (command.letter == '\0') continue;
        const int accessory = command.drive == Drive::kFirst ? 1 : 2;
        for (Warning& w : station.take(accessory, command.letter)) warnings.push_back(w);
      }
      return warnings;
    };
    for (size_t before = 0; before < kind.states().size(); ++before) {
      for (size_t after = 0; after < kind.states().size(); ++after) {
        StationState station(tables);
        send(station, kind.states()[before]);
        EXPECT_EQ(send(station, kind.states()[after]), std::vector<Warning>{})
            << kind.states()[before].name << " then " << kind.states()[after].name;
        EXPECT_EQ(station.view(1), State(static_cast<int16_t>(after)))
            << kind.states()[before].name << " then " << kind.states()[after].name;
      }
    }
  }
}

TEST(StationStateTest, TheImpossiblePositionIsWarnedOfWithTheElementAndItsPositions) {
  std::vector<std::string> lines;
  Simulator simulator(
      1.5, [&](std::string_view line, Simulator::LineKind) { lines.emplace_back(line); });
  // Both drives of the three-way turnout go to R. After the first one its other drive is still
  // unknown, so there is nothing to warn of yet. That makes four lines: two solenoid commands, the
  // switch-off between them, and the warning after the second.
  const uint8_t bytes[] = {33, 3, 32, 33, 4};
  simulator.receive(bytes, 2.0);
  ASSERT_EQ(lines.size(), 4u);
  // The record names element 3 because accessory 4 is one of its two addresses.
  EXPECT_EQ(
      lines[2],
      R"({"t": 2.000, "bytes": [33, 4], "command": "solenoid", "accessory": 4, "position": "R", "element": 3})");
  EXPECT_EQ(
      lines[3],
      R"({"t": 2.000, "warning": "impossible-position", "detail": "element 3: accessory 3 R, accessory 4 R"})");
}

TEST(StationStateTest, AnAccessoryWithoutAnElementIsListedAndHasNoElementInTheRecord) {
  std::vector<std::string> lines;
  Simulator simulator(
      1.5, [&](std::string_view line, Simulator::LineKind) { lines.emplace_back(line); });
  // The built-in elements use the addresses 1 to 7, 9 and 10, so 12 belongs to none of them, and
  // neither does the 0 that stands for 256.
  const uint8_t bytes[] = {34, 12, 32, 33, 0};
  simulator.receive(bytes, 0.5);
  EXPECT_EQ(
      lines[0],
      R"({"t": 0.500, "bytes": [34, 12], "command": "solenoid", "accessory": 12, "position": "G"})");
  EXPECT_EQ(simulator.station().strayAccessories(), (std::map<int, char>{{12, 'G'}, {256, 'R'}}));
  // The front entry is the oldest, here the command for accessory 12.
  EXPECT_TRUE(simulator.recent().front().stray);
  Console view;
  DrawSimulatorView(simulator, 0.5, "/dev/pts/7", "", view);
  EXPECT_EQ(view.rowText(16, 2, 44), "Accessories without an element  12 G 256 R ");
  // The list of stray accessories stands on red.
  EXPECT_EQ(view.cell(16, 2).background, 4);
}

// Two areas: a turnout on key 1 in each, on accessories 1 and 2, and accessory 5 on key 2 of
// both. Not the two-area station of support/two_area_station.h: the view's cases need a
// turnout in the second area and an accessory that both areas use.
constexpr std::string_view kTwoAreasSharingAnAccessory = R"([[area]]
name = "Talheim"
diagram = ''
[[area.element]]
key = 1
kind = "turnout-down"
row = 4
column = 5
address = 1
[[area.element]]
key = 2
kind = "signal"
row = 4
column = 20
address = 5

[[area]]
name = "Schattenbahnhof"
diagram = ''
[[area.element]]
key = 1
kind = "turnout-down"
row = 4
column = 5
address = 2
[[area.element]]
key = 2
kind = "signal"
row = 4
column = 20
address = 5

[locomotives]
Q = 3
[decoders]
A = 4
)";

TEST(StationStateTest, TheViewShowsTheAreaSwitchedLastAndTheRecordNamesIt) {
  LayoutLoad load = ParseLayout(kTwoAreasSharingAnAccessory);
  ASSERT_TRUE(load.station);
  std::vector<std::string> lines;
  Simulator simulator(
      1.5, [&](std::string_view line, Simulator::LineKind) { lines.emplace_back(line); },
      std::make_shared<const Station>(std::move(*load.station)));
  Console view;
  DrawSimulatorView(simulator, 0, "/dev/pts/7", "", view);
  EXPECT_EQ(view.rowText(1, 1, 15), "╔═ Talheim 1/2 ") << "the first area until one is switched";

  const uint8_t second[] = {33, 2, 32};
  simulator.receive(second, 1.0);
  EXPECT_EQ(
      lines[0],
      R"({"t": 1.000, "bytes": [33, 2], "command": "solenoid", "accessory": 2, "position": "R", "element": 1, "area": 2})");
  DrawSimulatorView(simulator, 1.0, "/dev/pts/7", "", view);
  EXPECT_EQ(view.rowText(1, 1, 24), "╔═ Schattenbahnhof 2/2 ═");
  EXPECT_EQ(view.rowText(6, 7, 7), "║") << "its turnout diverging";

  // An accessory of both areas keeps the one in view; one of the first alone shows that.
  const uint8_t shared[] = {33, 5, 32};
  simulator.receive(shared, 2.0);
  EXPECT_EQ(simulator.station().lastSwitchedArea(), 1u);
  EXPECT_EQ(simulator.station().view(2, 0), State(1)) << "both elements took it";
  EXPECT_EQ(simulator.station().view(2, 1), State(1));
  const uint8_t first[] = {34, 1, 32};
  simulator.receive(first, 3.0);
  DrawSimulatorView(simulator, 3.0, "/dev/pts/7", "", view);
  EXPECT_EQ(view.rowText(1, 1, 15), "╔═ Talheim 1/2 ");
  EXPECT_EQ(view.rowText(6, 7, 7), " ") << "the first area's turnout straight";
  EXPECT_EQ(view.rowText(5, 9, 9), "═");
  EXPECT_TRUE(simulator.station().strayAccessories().empty());
}

}  // namespace

}  // namespace sim
