// SPDX-License-Identifier: GPL-3.0-or-later
// The simulator's diagram against the desk's: the desk on the fake platform takes the keys, the
// simulator takes the bytes the desk sent, and rows 2 to 11 of both must agree cell for cell
// (glyph and colours), the route highlight aside, which only the desk knows.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "sim/simulator.h"
#include "sim/simulator_view.h"
#include "station/element_kinds.h"
#include "station/station.h"
#include "station/station_file.h"
#include "support/desk_fixture.h"
#include "support/source_path.h"

namespace sim {

namespace {

struct StationCase {
  const char* name;
  const char* layoutFile;  ///< under `folder`; nullptr for the built-in station
  const char* folder = "layouts/";
};

void PrintTo(const StationCase& c, std::ostream* out) {
  *out << c.name;
}

class StationViewTest : public DeskFixture, public ::testing::WithParamInterface<StationCase> {
 protected:
  void SetUp() override {
    if (GetParam().layoutFile != nullptr) {
      std::string relative = GetParam().folder;
      relative += GetParam().layoutFile;
      LayoutLoad load = LoadLayoutFile(SourcePath(relative));
      ASSERT_TRUE(load.station) << load.errors.front().message;
      station_ = std::make_shared<const Station>(std::move(*load.station));
    }
    Settings settings = WithInterface();
    settings.station = station_;
    start(settings);
    simulator_ = std::make_unique<Simulator>(
        1.5, [](std::string_view, Simulator::LineKind) {}, station_);
  }

  /// Hands the simulator what the desk has written since the last call, the solenoid switched
  /// off after it so that no highlight stands out, and draws the view.
  void catchUp() {
    const auto& writes = fake.writes();
    for (; handed_ < writes.size(); ++handed_) simulator_->receive(writes[handed_].bytes, 0);
    const uint8_t switchOff[] = {32};
    simulator_->receive(switchOff, 0);
    DrawSimulatorView(*simulator_, 0, "/dev/pts/7", "", view_);
  }

  bool routeDigit(int row, int column) const {
    for (const ElementEntry& e : desk->station.shownArea().elements) {
      if (e.elementType == element_type::kRouteKey && row == e.originRow + 1 &&
          column == e.originColumn + 2) {
        return true;
      }
    }
    return false;
  }

  /// The first cell of rows 1 to 12 where the two differ, or an empty text.
  std::string firstDifference() const {
    for (int row = 1; row <= 12; ++row) {
      for (int column = 1; column <= Console::kColumns; ++column) {
        if (routeDigit(row, column)) continue;
        const Cell& a = desk->console.cell(row, column);
        const Cell& b = view_.cell(row, column);
        if (a == b) continue;
        return "row " + std::to_string(row) + " column " + std::to_string(column) + ": desk " +
               std::to_string(a.code) + " " + std::to_string(a.foreground) + "/" +
               std::to_string(a.background) + ", simulator " + std::to_string(b.code) + " " +
               std::to_string(b.foreground) + "/" + std::to_string(b.background) + "\n" +
               "desk:      " + desk->console.rowText(row) + "\nsimulator: " + view_.rowText(row);
      }
    }
    return {};
  }

  std::shared_ptr<const Station> station_;
  std::unique_ptr<Simulator> simulator_;
  Console view_;
  size_t handed_ = 0;
};

TEST_P(StationViewTest, AfterEveryKeyTheDiagramAgreesWithTheDesks) {
  catchUp();
  EXPECT_EQ(firstDifference(), "") << "at start";
  // In every area: each element key three times goes through every state of every kind; the
  // routes set the elements in orders of their own, the route keys again after the elements
  // have moved. The simulator shows the area whose accessory was switched last, so after Page
  // Down the two agree from the area's first command on.
  for (size_t area = 0; area < desk->station.areas.size(); ++area) {
    if (area > 0) {
      fake.press(key::Extended(key::kPageDown));
      ASSERT_FALSE(runUntilIdle());
    }
    for (const char* keys : {"0123456789", "0123456", "0123456", "789", "987"}) {
      for (const char* key = keys; *key != '\0'; ++key) {
        ASSERT_FALSE(typeAndRun(std::string(1, *key)));
        catchUp();
        if (simulator_->station().lastSwitchedArea() != desk->station.shown) continue;
        EXPECT_EQ(firstDifference(), "")
            << "area " << area + 1 << ", after key " << *key << " of " << keys;
      }
    }
    EXPECT_EQ(simulator_->station().lastSwitchedArea(), desk->station.shown) << "area " << area + 1;
  }
  EXPECT_EQ(simulator_->warningCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Stations, StationViewTest,
    ::testing::Values(StationCase{"Builtin", nullptr}, StationCase{"Talheim", "talheim.toml"},
                      StationCase{"Bergheim", "bergheim.toml"},
                      StationCase{"EveryHand", "every_hand.toml", "tests/station/data/"},
                      StationCase{"CrossArea", "cross_area.toml", "tests/station/data/"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace

}  // namespace sim
