// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/driven_station.h"

#include <gtest/gtest.h>

#include <memory>

#include "station/station.h"
#include "station/station_file.h"
#include "support/two_area_station.h"

namespace {

// Checks the station that DrivenStationOf builds before any key is pressed. A null pointer yields
// the built-in station as a single area, and a parsed layout yields one entry in areas for each of
// its two areas, with the first one shown. The element and route tables are read per area, the
// loco keys, decoder addresses and symbols from the shared tables.
TEST(DrivenStationTest, TheBuiltInStationIsOneAreaShownWithEveryElementInStateZero) {
  const DrivenStation station = DrivenStationOf(nullptr);
  ASSERT_EQ(station.areas.size(), 1u);
  EXPECT_EQ(station.shown, 0u);
  EXPECT_EQ(station.shownArea().elements[3].elementType, 7) << "the three-way turnout on key 3";
  EXPECT_EQ(station.shownArea().routes[1].length, 6);
  EXPECT_EQ(station.areas[0].elementStates, (std::array<int16_t, kElements>{}));
  EXPECT_EQ(station.tables.locoKeys[1], 5);
}

// Each area has its own tables, loaded whether shown or not, and the shared ones are loaded once
// for all of them.
TEST(DrivenStationTest, EveryAreaHasItsOwnTablesFromTheStart) {
  const LayoutLoad load = ParseLayout(kTwoAreas);
  ASSERT_TRUE(load.station);
  const DrivenStation station = DrivenStationOf(&*load.station);
  // An assertion that stops the test, since the loop and the route checks below index both areas.
  ASSERT_EQ(station.areas.size(), 2u);
  EXPECT_EQ(station.shown, 0u);
  for (size_t area = 0; area < 2; ++area) {
    // Area 2 is compared while area 1 is still shown.
    EXPECT_EQ(station.areas[area].elements[1].elementType,
              TablesOf(*load.station, area).elements[1].elementType)
        << "area " << area + 1;
    EXPECT_EQ(station.areas[area].elementStates, (std::array<int16_t, kElements>{}));
  }
  EXPECT_EQ(station.areas[0].routes[1].length, 0) << "the first area has no route";
  EXPECT_EQ(station.areas[1].routes[1].length, 1);
  EXPECT_EQ(station.tables.locoKeys[1], 3);
  EXPECT_EQ(station.tables.decoderAddresses[1], 4);
  EXPECT_GT(station.tables.symbols[1].width, 0);
}

}  // namespace
