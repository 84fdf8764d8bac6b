// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/tables.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "station/builtin_tables.h"
#include "station/driven_station.h"

namespace {

// Checks the station tables as they stand after loading: some tests compare built-in data entry by
// entry, others feed a loader hand-made rows to pin down where it stops reading. Built-in symbols
// and selection tables come from assigning just the SharedTables part of a driven station; the
// element and route tests call their loaders directly. GoogleTest builds a new fixture for each
// test, so nothing loaded in one carries over to the next.
class TablesTest : public ::testing::Test {
 protected:
  /// The shared tables of the built-in station, as the desk holds them.
  void LoadAsTheDeskDoes() { static_cast<SharedTables&>(tables) = DrivenStationOf(nullptr).tables; }

  Tables tables;
};

// The desk's ten symbols, then the three turnouts of the other hands.
TEST_F(TablesTest, BuiltInSymbolTableHoldsThirteenSymbols) {
  struct Size {
    int16_t width, height;
  };
  // Entry 0 is filler, so that sizes[s] lines up with symbol s, which counts from 1; symbol 6, for
  // instance, is 3 wide and 1 high.
  const std::array<Size, 14> sizes = {{{0, 0},
                                       {5, 8},
                                       {5, 3},
                                       {5, 3},
                                       {5, 3},
                                       {5, 3},
                                       {3, 1},
                                       {5, 1},
                                       {2, 2},
                                       {2, 2},
                                       {2, 1},
                                       {5, 3},
                                       {5, 3},
                                       {5, 3}}};
  LoadAsTheDeskDoes();
  for (int s = 1; s <= 13; ++s) {
    EXPECT_EQ(tables.symbols[s].width, sizes[s].width) << "symbol " << s;
    EXPECT_EQ(tables.symbols[s].height, sizes[s].height) << "symbol " << s;
  }
  // An end row stored before it was tested would show up in entry 14.
  for (int s = 14; s <= 20; ++s) {
    EXPECT_EQ(tables.symbols[s].width, 0) << "the end row must not be stored in entry " << s;
    EXPECT_EQ(tables.symbols[s].height, 0) << "entry " << s;
  }
}

// A read past the end of the rows raises, so each of these shows the loader stopped in time.
TEST_F(TablesTest, SymbolLoaderStopsAfterTwentySymbolsWithoutEndRow) {
  std::vector<int16_t> rows;
  // Each symbol is a width, a height and here a single cell code, so twenty of them make exactly
  // 60 values and symbol 20 holds 64 + 20 = 84.
  for (int16_t s = 1; s <= 20; ++s) rows.insert(rows.end(), {1, 1, static_cast<int16_t>(64 + s)});
  LoadSymbolTable(tables, rows);
  EXPECT_EQ(tables.symbols[20].width, 1);
  EXPECT_EQ(tables.symbols[20].cell[1][1], 84);
}

// Symbol 1 is 2 by 1 and takes two cells, 198 and 205, so the next width read is 999. The 7 in the
// height's place shows that the width alone ends the load.
TEST_F(TablesTest, SymbolLoaderTestsOnlyTheWidthOfTheEndRow) {
  const std::vector<int16_t> rows = {2, 1, 198, 205, 999, 7};
  LoadSymbolTable(tables, rows);
  EXPECT_EQ(tables.symbols[1].cell[1][2], 205);
  EXPECT_EQ(tables.symbols[2].width, 0);
}

TEST_F(TablesTest, BuiltInElementTable) {
  const std::array<ElementEntry, 10> expected = {{
      {65, 5, 6, 9, 10},
      {20, 2, 2, 1, 0},
      {20, 5, 3, 2, 0},
      {46, 5, 7, 3, 4},
      {35, 2, 5, 5, 0},
      {35, 5, 4, 6, 0},
      {35, 8, 5, 7, 0},
      {30, 3, 8, 0, 0},
      {30, 6, 8, 0, 0},
      {30, 9, 8, 0, 0},
  }};
  LoadElementTable(tables, builtin::kElementPlacementTable);
  // Packs the five members into one array, so that a single EXPECT_EQ compares them together and
  // prints all five on a mismatch.
  auto fields = [](const ElementEntry& e) {
    return std::array{e.originColumn, e.originRow, e.elementType, e.firstAddress, e.secondAddress};
  };
  for (int key = 0; key <= 9; ++key) {
    EXPECT_EQ(fields(tables.elements[key]), fields(expected[key])) << "element " << key;
  }
  // Keys without a built-in row must still equal a default entry.
  for (int key = 10; key <= 16; ++key) {
    EXPECT_EQ(fields(tables.elements[key]), fields(ElementEntry{})) << "element " << key;
  }
}

TEST_F(TablesTest, ElementRowsFillTheirOwnKeyAndTakeASixthValueOnlyForTypesSixAndSeven) {
  // Out of key order; the signal row has no sixth value, so 3 is the next key. The end row is
  // cut to its first value: nothing after it may be read.
  const std::vector<int16_t> rows = {5,  35, 5, 4, 6,     //
                                     3,  46, 5, 7, 3, 4,  //
                                     16, 1,  2, 8, 0,     //
                                     999};
  LoadElementTable(tables, rows);
  EXPECT_EQ(tables.elements[5].firstAddress, 6);
  // Type 4 ends after five values. A sixth would swallow the 3 that follows as second address and
  // shift the rows after it.
  EXPECT_EQ(tables.elements[5].secondAddress, 0);
  EXPECT_EQ(tables.elements[3].originColumn, 46);
  // Type 7 does take the sixth value; left unread, the 4 would pass for the next key.
  EXPECT_EQ(tables.elements[3].secondAddress, 4);
  EXPECT_EQ(tables.elements[16].elementType, 8);
  // No row names key 0. A loader that filled entries by position from 0 would have put type 4
  // here.
  EXPECT_EQ(tables.elements[0].elementType, 0);
}

TEST_F(TablesTest, BuiltInRouteTableHoldsThreeRoutesWithoutEndRow) {
  struct Step {
    int16_t element, state;
    bool operator==(const Step&) const = default;
  };
  const std::array<std::vector<Step>, 4> expected = {{
      {},
      {{1, 0}, {5, 1}, {6, 1}, {3, 0}, {4, 0}, {0, 2}},
      {{2, 0}, {4, 1}, {6, 1}, {3, 1}, {5, 0}, {0, 0}},
      {{4, 1}, {5, 1}, {3, 2}, {6, 0}, {0, 2}},
  }};
  LoadRouteTable(tables, builtin::kRouteTable);
  for (int n = 1; n <= 3; ++n) {
    const Route& route = tables.routes[n];
    std::vector<Step> steps;
    // The route keeps its steps in two parallel arrays counted from 1. Pairing them up to length
    // lets the vector comparison catch a wrong step count too, such as an end row kept as a step.
    for (int s = 1; s <= route.length; ++s)
      steps.push_back({route.stepElement[s], route.stepState[s]});
    EXPECT_EQ(steps, expected[n]) << "route " << n;
  }
}

TEST_F(TablesTest, SelectionTables) {
  LoadAsTheDeskDoes();
  EXPECT_EQ(tables.locoKeys, (std::array<int16_t, 11>{0, 5, 10, 21, 22, 59, 14, 74, 16, 39, 26}));
  EXPECT_EQ(tables.decoderAddresses, (std::array<int16_t, 4>{0, 10, 20, 30}));
  EXPECT_EQ(tables.indicatorColumn, (std::array<int16_t, 5>{0, 8, 17, 8, 17}));
  EXPECT_EQ(tables.indicatorRow, (std::array<int16_t, 5>{0, 18, 18, 21, 21}));
  // Column and row pair up by index from 1: the fourteen points rise from (67, 22) to row 18 and
  // come down again to (74, 22).
  EXPECT_EQ(tables.dialColumn,
            (std::array<int16_t, 15>{0, 67, 66, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 75, 74}));
  EXPECT_EQ(tables.dialRow,
            (std::array<int16_t, 15>{0, 22, 21, 20, 19, 19, 18, 18, 18, 18, 19, 19, 20, 21, 22}));
}

}  // namespace
