// SPDX-License-Identifier: GPL-3.0-or-later
// The desk driven with stations from layout files: the built-in station printed and loaded back
// behaves exactly as the built-in one, and the second example station works as its file says.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "desk/desk.h"
#include "desk/error_handling.h"
#include "desk/startup.h"
#include "screen/builtin_station.h"
#include "station/station.h"
#include "station/station_file.h"
#include "station/station_printer.h"
#include "support/desk_fixture.h"
#include "support/line_commands.h"
#include "support/source_path.h"

namespace {

// The file is opened in binary so that the text keeps its bytes, line ends included, for the
// comparison with PrintLayout. A path that cannot be opened gives an empty string, not an
// exception, so a missing layout shows up as a failed comparison or as parse errors.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Layouts() {
  return SourcePath("layouts/");
}

// The message is streamed only when the expectation fails, so front() is not reached with an empty
// list. The check does not stop the test: a layout that fails to load gives nullptr, the same
// value a test below passes for the desk on the built-in station.
std::shared_ptr<const Station> Loaded(const std::string& text) {
  LayoutLoad load = ParseLayout(text);
  EXPECT_TRUE(load.errors.empty()) << load.errors.front().message;
  if (!load.station) return nullptr;
  return std::make_shared<const Station>(std::move(*load.station));
}

/// One desk on a fake platform of its own, with the interface on.
class DeskRun {
 public:
  // The station has to be in the settings before the desk is built from them. The one fake fills
  // both platform parameters, so the keys typed and the bytes written to the line meet in the same
  // object. RunGuarded's result converts to true when the desk ended.
  explicit DeskRun(std::shared_ptr<const Station> station) {
    Settings settings = WithInterface();
    settings.station = std::move(station);
    desk = std::make_unique<Desk>(fake, fake, settings);
    EXPECT_FALSE(RunGuarded(*desk, [&] { StartUp(*desk); })) << "start-up ended the desk";
  }

  /// Types `keys` and runs the main loop until nothing is left to do.
  void type(const std::string& keys) {
    fake.type(keys);
    const auto status = RunGuarded(*desk, [&] {
      // The pass runs first and the other conditions are asked only when it returns false, so at
      // least one pass runs even for empty keys; page() below relies on that after press().
      // Events, keys still in the fake and keys in the desk's own buffer each keep the loop going.
      while (MainLoopPass(*desk) || desk->events.anyReady() || fake.keysWaiting() ||
             !desk->keyboard.waiting.empty()) {
      }
    });
    EXPECT_FALSE(status) << "the desk ended after " << keys;
  }

  std::vector<Cell> screen() const {
    std::vector<Cell> cells;
    for (int row = 1; row <= Console::kRows; ++row) {
      for (int column = 1; column <= Console::kColumns; ++column) {
        cells.push_back(desk->console.cell(row, column));
      }
    }
    return cells;
  }

  FakePlatform fake;
  // Declared after fake, so it is destroyed first and the platform it was built on is still there
  // during its destructor.
  std::unique_ptr<Desk> desk;
};

TEST(StationDeskTest, ShippedLindenbrunnIsThePrintedBuiltInStation) {
  EXPECT_EQ(ReadFile(Layouts() + "lindenbrunn.toml"), PrintLayout(BuiltinStation()))
      << "write it anew with: stellpult --print-layout > layouts/lindenbrunn.toml";
}

TEST(StationDeskTest, PrintedBuiltInStationLoadsBackUnchanged) {
  const LayoutLoad load = ParseLayout(PrintLayout(BuiltinStation()));
  ASSERT_TRUE(load.station);
  EXPECT_TRUE(load.notes.empty());
  EXPECT_EQ(*load.station, BuiltinStation());
}

// Every key a desk knows, in both cases, and some it does not; the routes and the turnouts
// interleaved so the highlight comes and goes.
constexpr std::string_view kEveryKey =
    "0123456789:7182930QWERTZUIOPqwertzuiopXXXxyYCcVvASDFGHJasdfghjBKbk 9801";

TEST(StationDeskTest, LoadedBuiltInStationDrivesTheDeskCellForCellAndByteForByte) {
  DeskRun builtin(nullptr);
  DeskRun loaded(Loaded(PrintLayout(BuiltinStation())));
  ASSERT_EQ(loaded.screen(), builtin.screen()) << "after start-up";
  ASSERT_EQ(loaded.fake.lineBytes(), builtin.fake.lineBytes()) << "after start-up";
  // Both desks get one key at a time, with ASSERT after each: the first key that makes them differ
  // is named, and later keys are not tried on states that have already parted.
  for (const char key : kEveryKey) {
    const std::string keys(1, key);
    builtin.type(keys);
    loaded.type(keys);
    ASSERT_EQ(loaded.screen(), builtin.screen()) << "after key " << keys;
    ASSERT_EQ(loaded.fake.lineBytes(), builtin.fake.lineBytes()) << "after key " << keys;
  }
}

class TalheimTest : public ::testing::Test {
 protected:
  // GoogleTest builds a fresh fixture for each test, so each begins with a desk just started up;
  // within one test the state carries on from one commandsOf() to the next.
  DeskRun run{Loaded(ReadFile(Layouts() + "talheim.toml"))};

  /// The commands that `keys` send, without the switch-offs the tick puts in between.
  std::vector<Bytes> commandsOf(const std::string& keys) {
    // The count of writes before typing marks where the new ones begin, so start-up and earlier
    // keys do not show in the result.
    const size_t mark = run.fake.writes().size();
    run.type(keys);
    return PositionCommandsSince(run.fake, mark);
  }
  std::string text(int row, int first, int last) const {
    return run.desk->console.rowText(row, first, last);
  }
};

TEST_F(TalheimTest, StartsWithItsOwnPictureAndFirstLocomotiveAndDecoder) {
  EXPECT_EQ(text(2, 1, 20), "║   Bahnhof Talheim ");
  EXPECT_EQ(text(5, 14, 19), "══╦═ ═");
  EXPECT_EQ(text(5, 26, 28), "═8═");
  EXPECT_EQ(text(6, 14, 14), "1") << "key digit in the symbol's bottom-left cell";
  EXPECT_EQ(text(11, 24, 34), "│ Güter   │");
  EXPECT_EQ(text(15, 66, 68), " 3 ") << "the locomotive on Q";
  EXPECT_EQ(text(15, 15, 18), " 50 ") << "the decoder on A";
}

// The keys share one desk and are each pressed once, so the screen checks after the loop still see
// turnout 1 diverging from the first press.
TEST_F(TalheimTest, DigitKeysWorkTheirElements) {
  const std::vector<std::pair<std::string, std::vector<Bytes>>> presses = {
      {"1", {{33, 11}}},           {"2", {{33, 12}}}, {"3", {{33, 21}}}, {"4", {{33, 22}}},
      {"5", {{34, 32}, {34, 31}}}, {"6", {{33, 41}}}, {"0", {}},         {"7", {}},
  };
  for (const auto& [key, commands] : presses) EXPECT_EQ(commandsOf(key), commands) << key;
  EXPECT_EQ(text(5, 68, 69), "R ") << "signal 6 shows stop";
  EXPECT_EQ(text(5, 18, 18), " ") << "turnout 1 diverging leaves its track end open";
  EXPECT_EQ(text(6, 16, 16), "║") << "and shows its branch";
  // A turnout redraws the route keys; key 7 has none here, so nothing is written for it.
  EXPECT_EQ(text(1, 1, 4), "╔═══") << "the frame's top edge";
}

TEST_F(TalheimTest, RouteKeysSetTheirRoutesAndLightUp) {
  EXPECT_EQ(
      commandsOf("8"),
      (std::vector<Bytes>{{34, 11}, {34, 32}, {34, 31}, {33, 22}, {34, 21}, {34, 41}, {34, 42}}));
  // Column 27 is the middle of the three cells 26 to 28 that read ═8═ after start-up. Key 9
  // follows on the same desk, so the checks also show the highlight moving from 8 to 9.
  EXPECT_EQ(run.desk->console.cell(5, 27).foreground, 2) << "digit 8 highlighted";
  EXPECT_EQ(commandsOf("9"),
            (std::vector<Bytes>{
                {33, 11}, {33, 12}, {33, 21}, {34, 31}, {33, 32}, {34, 22}, {33, 41}, {34, 41}}));
  EXPECT_EQ(run.desk->console.cell(8, 27).foreground, 2) << "digit 9 highlighted";
  EXPECT_EQ(run.desk->console.cell(5, 27).foreground, 0) << "digit 8 back to normal";
}

// The second byte carries the selected address, and a selection lasts until another key changes
// it: after rX gives 64, T leaves 64 in place and the next X sends {2, 64}; Q then selects 3.
TEST_F(TalheimTest, SelectionKeysTakeTheFileAddresses) {
  EXPECT_EQ(commandsOf("wX"), (std::vector<Bytes>{{1, 7}}));
  EXPECT_EQ(commandsOf("EX"), (std::vector<Bytes>{{1, 12}}));
  EXPECT_EQ(commandsOf("rX"), (std::vector<Bytes>{{1, 64}}));
  EXPECT_EQ(commandsOf("TX"), (std::vector<Bytes>{{2, 64}})) << "T selects nothing here";
  EXPECT_EQ(text(15, 66, 69), " 64 ");
  EXPECT_EQ(commandsOf("QX"), (std::vector<Bytes>{{1, 3}}));
  EXPECT_EQ(commandsOf("F"), (std::vector<Bytes>{{72, 50}}));
  EXPECT_EQ(commandsOf("SG"), (std::vector<Bytes>{{76, 50}})) << "S selects nothing here";
  EXPECT_EQ(commandsOf("dH"), (std::vector<Bytes>{{66, 60}}));
  EXPECT_EQ(text(15, 15, 18), " 60 ");
}

// The third example: a station and its fiddle yard in two control areas.
class BergheimTest : public ::testing::Test {
 protected:
  std::vector<Bytes> commandsOf(const std::string& keys) {
    const size_t mark = run.fake.writes().size();
    run.type(keys);
    return PositionCommandsSince(run.fake, mark);
  }
  void page() {
    // Page Down is an extended key, so it goes in by press() and not in a string for type(); the
    // empty type() then runs the loop until the key is used up.
    run.fake.press(key::Extended(key::kPageDown));
    run.type("");
  }
  std::string text(int row, int first, int last) const {
    return run.desk->console.rowText(row, first, last);
  }
  DeskRun run{Loaded(ReadFile(Layouts() + "bergheim.toml"))};
};

TEST_F(BergheimTest, HasMoreThanTenElementsInTwoAreas) {
  const LayoutLoad load = LoadLayoutFile(Layouts() + "bergheim.toml");
  ASSERT_TRUE(load.station);
  EXPECT_TRUE(load.notes.empty());
  ASSERT_EQ(load.station->areas.size(), 2u);
  int elements = 0;
  for (size_t area = 0; area < 2; ++area) {
    for (const ElementEntry& e : TablesOf(*load.station, area).elements) {
      elements += e.elementType != 0 ? 1 : 0;
    }
  }
  EXPECT_GT(elements, 10);
  EXPECT_EQ(PrintLayout(*ParseLayout(PrintLayout(*load.station)).station),
            PrintLayout(*load.station))
      << "printed and loaded back, it prints the same";
}

TEST_F(BergheimTest, EachAreaDrivesItsOwnElements) {
  EXPECT_EQ(text(1, 3, 16), " Bergheim 1/2 ");
  EXPECT_EQ(commandsOf("1"), (std::vector<Bytes>{{33, 1}}));
  EXPECT_EQ(text(6, 14, 14), "║") << "turnout 1 towards the loop";
  EXPECT_EQ(commandsOf("8"),
            (std::vector<Bytes>{{33, 1}, {33, 2}, {33, 4}, {34, 5}, {34, 6}, {34, 7}}));
  page();
  EXPECT_EQ(text(1, 3, 23), " Schattenbahnhof 2/2 ");
  EXPECT_EQ(commandsOf("9"),
            (std::vector<Bytes>{{34, 21}, {33, 22}, {33, 23}, {33, 24}, {33, 25}}));
  EXPECT_EQ(text(8, 16, 16), "║") << "the fan to track 3";
  EXPECT_EQ(run.desk->console.cell(10, 31).foreground, 2) << "route 9 lit";
  page();
  EXPECT_EQ(text(1, 3, 16), " Bergheim 1/2 ");
  EXPECT_EQ(run.desk->console.cell(8, 31).foreground, 2) << "route 8 still lit here";
  // Route 8 had left turnout 1 at {33, 1}, and this press sends {34, 1}: the desk kept this area's
  // turnout state while the other area was shown and worked.
  EXPECT_EQ(commandsOf("1"), (std::vector<Bytes>{{34, 1}}));
}

// The highlight's rule holds for every hand: a two-way turnout clears it, a three-way turnout
// or a signal does not.
TEST_F(BergheimTest, TheRouteHighlightGoesWithATwoWayTurnoutOfAnyHand) {
  const auto lit = [&](int row, int column) {
    return run.desk->console.cell(row, column).foreground == 2;
  };
  for (const char* turnout : {"1", "2", "3"}) {
    run.type("7");
    // ASSERT, since an unlit digit after the turnout would prove nothing if the route had not lit
    // it first. Key 7 is pressed anew in each round because the turnout of the round before
    // cleared the highlight.
    ASSERT_TRUE(lit(5, 31));
    run.type("45");
    EXPECT_TRUE(lit(5, 31)) << "the signals leave it";
    run.type(turnout);
    EXPECT_FALSE(lit(5, 31)) << "turnout " << turnout << " clears it";
  }
  page();
  run.type("8");
  ASSERT_TRUE(lit(7, 31));
  run.type("1");
  EXPECT_TRUE(lit(7, 31)) << "the three-way turnout, points on the left, leaves it";
}

}  // namespace
