// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/simulator_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "station/station_file.h"
#include "support/two_area_station.h"

namespace sim {

namespace {

// Feeds a Simulator command bytes, draws its view onto a Console and compares the text and colours
// of chosen rows and cells. The first fixture uses the built-in station; the second has a station
// of two areas, where the view either picks one area or goes with a terminal tall enough for both.
// The time a solenoid has been on comes from the `now` given to the draw call, so a test draws
// again to see a later state.
class SimulatorViewTest : public ::testing::Test {
 protected:
  void receive(std::vector<uint8_t> bytes, double now) { simulator_.receive(bytes, now); }
  void draw(double now) { DrawSimulatorView(simulator_, now, "/dev/pts/7", link_, console_); }
  // Returns the foreground, then the background: {15, 4} is the white on red of warnings, {0, 7}
  // the ordinary colours, {0, 6} an energised element.
  std::pair<int, int> colours(int row, int column) {
    const Cell& cell = console_.cell(row, column);
    return {cell.foreground, cell.background};
  }

  std::string link_;
  // No station is given, so element numbers and cell positions are those of the built-in one. The
  // record lines are thrown away, since the view reads the simulator's own state.
  Simulator simulator_{1.5, [](std::string_view, Simulator::LineKind) {}};
  Console console_;
};

// Rows 1 to 12 are the desk's diagram (compared with the desk's own in station_view_test).
std::string StatusRows(const Console& console) {
  std::string text;
  for (int row = 13; row <= Console::kRows; ++row) {
    std::string line = console.rowText(row);
    // A blank row gives npos, and npos + 1 wraps to 0, so the whole row is erased and an empty
    // line remains.
    line.erase(line.find_last_not_of(' ') + 1);
    text += line + "\n";
  }
  return text;
}

TEST_F(SimulatorViewTest, ShowsTheLayoutAndTheNewestCommands) {
  receive({96, 96, 96, 96, 1, 5, 2, 5, 18, 5, 16, 5, 31, 5}, 1.0);
  // This read and the next add eight entries, the warning being one of its own, and they fill the
  // list's rows 18 to 25; the seven commands read at 1.0 have been pushed out.
  receive({33, 1, 32, 72, 10, 97, 97, 96, 96, 35}, 2.5);
  receive({34, 9}, 3.0);
  draw(3.25);
  EXPECT_EQ(StatusRows(console_),
            " stellpult-sim · device /dev/pts/7                                      q quits\n"
            " Power  GO       Solenoid  9 G on 250 ms · element 0         coil limit 1500 ms\n"
            " Warnings 1  unknown-byte: 35\n"
            " Accessories without an element  none\n"
            " Locomotives                Last commands (ms since start, bytes, meaning)\n"
            " Q  5 step  0 rev light         2500 33 1   accessory 1 R solenoid on\n"
            "                                2500 32     solenoid off\n"
            "                                2500 72 10  decoder 10 F1+ F2- F3- F4-\n"
            "                                2500 97 97  STOP\n"
            " Decoders                       2500 96 96  GO\n"
            " A 10 F1☺ F2· F3· F4·           2500 35     unknown byte 35\n"
            "                                2500  unknown-byte: 35\n"
            "                                3000 34 9   accessory 9 G solenoid on\n");
  EXPECT_EQ(colours(24, 40), (std::pair{15, 4})) << "the warning in white on red";
  EXPECT_EQ(colours(15, 40), (std::pair{15, 4}));
  EXPECT_EQ(colours(23, 40), (std::pair{0, 7}));
  EXPECT_EQ(colours(7, 68), (std::pair{0, 6})) << "the energised solenoid's element stands out";
  EXPECT_EQ(colours(7, 69), (std::pair{0, 6}));
  EXPECT_EQ(colours(4, 25), (std::pair{0, 7})) << "turnout 1 is switched off";
  // With a long link the text runs to the end of row 13 and `q quits` gives way.
  link_ = "/tmp/a-rather-long-directory-name/that-goes-on-and-on/past-the-end/interface";
  draw(3.25);
  EXPECT_EQ(console_.rowText(13),
            " stellpult-sim · device /dev/pts/7 · link "
            "/tmp/a-rather-long-directory-name/that")
      << "cut at column 80";
}

TEST_F(SimulatorViewTest, ACoilOverItsLimitAndStopStandOut) {
  receive({97, 97, 33, 2}, 0.0);
  // No advance() or further receive() comes before this, so the 1600 ms is worked out from the
  // draw time and the pulse's start at 0.0.
  draw(1.6);
  EXPECT_EQ(console_.rowText(14, 1, 60),
            " Power  STOP     Solenoid  2 R on 1600 ms · element 2       ");
  EXPECT_EQ(colours(14, 9), (std::pair{15, 4}));
  EXPECT_EQ(colours(14, 31), (std::pair{15, 4}));
  receive({32}, 1.7);
  draw(1.7);
  // The two trailing blanks matter: column 32 held the `o` of `on` in the longer text drawn
  // before.
  EXPECT_EQ(console_.rowText(14, 18, 32), "Solenoid  off  ");
}

TEST_F(SimulatorViewTest, TheLatestWarningStaysInViewWhenItsEntryHasScrolledAway) {
  draw(0);
  EXPECT_EQ(console_.rowText(15, 1, 16), " Warnings  none ");
  receive({35}, 0);
  for (int i = 0; i < 100; ++i) receive({32}, 1);
  draw(1);
  EXPECT_EQ(console_.rowText(15, 1, 30), " Warnings 1  unknown-byte: 35 ");
  EXPECT_EQ(colours(15, 1), (std::pair{15, 4}));
}

TEST_F(SimulatorViewTest, TheMostRecentlyAddressedLocomotivesAndDecodersAreShown) {
  // Rows 18 to 21 hold four locomotives, newest first: 5, addressed again, then 12, 11 and 10.
  // Rows 23 to 25 hold three decoders, 40, 30 and 20, so 10 has dropped out.
  for (uint8_t address = 1; address <= 12; ++address) receive({1, address}, 0);
  receive({2, 5}, 0);
  for (const uint8_t address : {uint8_t{10}, uint8_t{20}, uint8_t{30}, uint8_t{40}}) {
    receive({64, address}, 0);
  }
  draw(0);
  EXPECT_EQ(console_.rowText(18, 2, 25), "Q  5 step  2 fwd        ") << "Q selects 5";
  EXPECT_EQ(console_.rowText(19, 2, 25), "  12 step  1 fwd        ");
  EXPECT_EQ(console_.rowText(21, 2, 25), "W 10 step  1 fwd        ") << "W selects 10";
  EXPECT_EQ(console_.rowText(22, 2, 9), "Decoders");
  EXPECT_EQ(console_.rowText(23, 2, 5), "  40");
  EXPECT_EQ(console_.rowText(25, 2, 5), "S 20");
}

std::shared_ptr<const Station> TwoAreas() {
  LayoutLoad load = ParseLayout(kTwoAreas);
  EXPECT_TRUE(load.station);
  return std::make_shared<const Station>(std::move(*load.station));
}

std::string Trimmed(std::string line) {
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

// Turnout 1 of the first area diverging, signal 1 of the second at stop, each switched off.
class AreasViewTest : public ::testing::Test {
 protected:
  // Accessory 2 comes last, so the second area is the one switched last, which the small-terminal
  // test relies on; each 32 leaves no solenoid on.
  void SetUp() override { simulator_.receive(std::vector<uint8_t>{33, 1, 32, 33, 2, 32}, 1.0); }
  void draw(bool everyAreaShown) {
    DrawSimulatorView(simulator_, 1.0, "/dev/pts/7", link_, console_, everyAreaShown);
  }

  std::string link_;
  Simulator simulator_{1.5, [](std::string_view, Simulator::LineKind) {}, TwoAreas()};
  Console console_;
};

TEST_F(AreasViewTest, ATallTerminalShowsEveryAreaWithItsNameAndItsStates) {
  // Twelve diagram rows for each of the two areas and the thirteen status rows, 13 to 25, make 37,
  // the number that the hint on a small terminal names.
  EXPECT_EQ(RowsForEveryArea(simulator_), 2 * 12 + 13);
  Console first;
  Console second;
  DrawAreaView(simulator_, 0, first);
  DrawAreaView(simulator_, 1, second);
  EXPECT_EQ(first.rowText(1, 1, 14), "╔═ Talheim 1/2");
  EXPECT_EQ(second.rowText(1, 1, 22), "╔═ Schattenbahnhof 2/2");
  EXPECT_EQ(first.rowText(6, 7, 7), "║") << "turnout 1 of Talheim diverging";
  EXPECT_EQ(first.rowText(5, 9, 9), " ");
  EXPECT_EQ(second.rowText(5, 7, 8), "R ") << "signal 1 of the fiddle yard at stop";
  EXPECT_EQ(Trimmed(first.rowText(13)), "") << "an area's view is its rows 1 to 12";
  draw(true);
  EXPECT_EQ(Trimmed(console_.rowText(13)),
            " stellpult-sim · device /dev/pts/7                                      q quits");
}

TEST_F(AreasViewTest, ASmallTerminalShowsTheAreaSwitchedLastAndSaysHowToSeeThemAll) {
  draw(false);
  EXPECT_EQ(console_.rowText(1, 1, 22), "╔═ Schattenbahnhof 2/2");
  EXPECT_EQ(Trimmed(console_.rowText(13)),
            " stellpult-sim · device /dev/pts/7            37 rows show all 2 areas  q quits");
  // A long link gives way to the hint; the device stays.
  link_ = "/tmp/a-rather-long-directory-name/that-goes-on/interface";
  draw(false);
  EXPECT_EQ(Trimmed(console_.rowText(13)),
            " stellpult-sim · device /dev/pts/7            37 rows show all 2 areas  q quits");
}

TEST(AreasStatusTest, TheSolenoidAndTheCoilLimitNeverRunTogether) {
  struct Case {
    double coilLimit;
    double on;
    std::string status;  // columns 18 to 80
  };
  const Case cases[] = {
      {1.5, 0.123, "Solenoid  2 R on 123 ms · element 1 of area 2   limit 1500 ms"},
      {99.999, 0.5, "Solenoid  2 R on 500 ms · element 1 of area 2   limit 99999 ms"},
      // No room left: the limit, said on the command line, gives way.
      {99.999, 99.999, "Solenoid  2 R on 99999 ms · element 1 of area 2"},
  };
  // Columns 18 to 80 give 63 characters. In the last case the solenoid text takes 47; three blanks
  // and the 14 of `limit 99999 ms` would make 64, one too many.
  for (const Case& c : cases) {
    Simulator simulator(
        c.coilLimit, [](std::string_view, Simulator::LineKind) {}, TwoAreas());
    // The pulse starts at 0.0 and is not switched off, so the draw time c.on is also the on-time
    // shown.
    simulator.receive(std::vector<uint8_t>{33, 2}, 0.0);
    Console console;
    DrawSimulatorView(simulator, c.on, "/dev/pts/7", "", console, true);
    EXPECT_EQ(Trimmed(console.rowText(14, 18, 80)), c.status) << c.coilLimit << " " << c.on;
  }
}

}  // namespace

}  // namespace sim
