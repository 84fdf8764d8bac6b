#include "sim/simulator_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sim {

namespace {

std::string Picture(const Console& console) {
  std::string text;
  for (int row = 1; row <= Console::kRows; ++row) {
    std::string line = console.rowText(row);
    line.erase(line.find_last_not_of(' ') + 1);
    text += line + "\n";
  }
  return text;
}

class SimulatorViewTest : public ::testing::Test {
 protected:
  void receive(std::vector<uint8_t> bytes, double now) { simulator_.receive(bytes, now); }
  void draw(double now) { DrawSimulatorView(simulator_, now, "/dev/pts/7", link_, console_); }
  std::pair<int, int> colours(int row, int column) {
    const Cell& cell = console_.cell(row, column);
    return {cell.foreground, cell.background};
  }

  std::string link_;
  Simulator simulator_{1.5, [](std::string_view, Simulator::LineKind) {}};
  Console console_;
};

TEST_F(SimulatorViewTest, ShowsTheLayoutAndTheNewestCommands) {
  receive({96, 96, 96, 96, 1, 5, 2, 5, 18, 5, 16, 5, 31, 5}, 1.0);
  receive({33, 1, 32, 72, 10, 97, 97, 96, 96, 35}, 2.5);
  receive({34, 9}, 3.0);
  draw(3.25);
  EXPECT_EQ(Picture(console_),
            " stellpult-sim · virtual command interface                    device /dev/pts/7\n"
            "\n"
            " Power  GO         Solenoid  9 G on 250 ms                      warnings 1\n"
            "\n"
            " Locomotives               Decoders              Accessories\n"
            " addr step dir light       addr F1 F2 F3 F4      addr and position\n"
            "    5    0  rev  on          10 ☺  ·  ·  ·         1 R   9 G\n"
            "\n\n\n\n\n\n\n\n"
            " Last commands (ms since start, bytes, meaning)\n"
            "      2500  33 1    accessory 1 R solenoid on\n"
            "      2500  32      solenoid off\n"
            "      2500  72 10   decoder 10 F1+ F2- F3- F4-\n"
            "      2500  97 97   STOP\n"
            "      2500  96 96   GO\n"
            "      2500  35      unknown byte 35\n"
            "      2500  unknown-byte: 35\n"
            "      3000  34 9    accessory 9 G solenoid on\n"
            " q quits · coil limit 1500 ms\n");
  EXPECT_EQ(colours(23, 10), (std::pair{15, 4})) << "the warning in white on red";
  EXPECT_EQ(colours(22, 10), (std::pair{0, 7}));
  EXPECT_EQ(colours(7, 56), (std::pair{0, 6})) << "the energised accessory stands out";
  EXPECT_EQ(colours(7, 54), (std::pair{4, 7})) << "R in red";
  link_ = "/tmp/a-rather-long-directory-name/that-goes-on-and-on/past-the-end/interface";
  draw(3.25);
  EXPECT_EQ(console_.rowText(25),
            " q quits · coil limit 1500 ms · link "
            "/tmp/a-rather-long-directory-name/that-goes")
      << "cut at column 80";
}

TEST_F(SimulatorViewTest, ACoilOverItsLimitAndStopStandOut) {
  receive({97, 97, 33, 2}, 0.0);
  draw(1.6);
  EXPECT_EQ(console_.rowText(3, 1, 46), " Power  STOP       Solenoid  2 R on 1600 ms   ");
  EXPECT_EQ(colours(3, 9), (std::pair{15, 4}));
  EXPECT_EQ(colours(3, 31), (std::pair{15, 4}));
  receive({32}, 1.7);
  draw(1.7);
  EXPECT_EQ(console_.rowText(3, 20, 34), "Solenoid  off  ");
}

TEST_F(SimulatorViewTest, MoreLocomotivesThanRowsEndInACount) {
  for (uint8_t address = 1; address <= 12; ++address) receive({1, address}, 0);
  for (int address = 1; address <= 45; ++address) receive({34, static_cast<uint8_t>(address)}, 0);
  draw(0);
  EXPECT_EQ(console_.rowText(13, 2, 20), "   7    1  fwd  off");
  EXPECT_EQ(console_.rowText(14, 2, 13), "   + 5 more ");
  EXPECT_EQ(console_.rowText(14, 74, 77), "+6  ");
}

}  // namespace

}  // namespace sim
