// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/table_limits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/element_types.h"

// The built-in tables are asserted against these checks when the program is built; these cases
// show that each check turns down the fault it names.

namespace {

using Rows = std::vector<TableRow>;

// One row of a test's case list: a table to check, the verdict expected of the check, and a name
// that is streamed into the failure message to tell the cases of one loop apart.
struct Case {
  std::string name;
  Rows rows;
  bool fits;
};

// Each symbol takes two rows, a width and height row and then a single cell row, so a count of 3
// gives six rows. The end row is left off on purpose, letting a case show what happens without it;
// WithEndRow adds it where needed.
Rows SymbolsOfOneCell(int count) {
  Rows rows;
  for (int s = 0; s < count; ++s) {
    rows.push_back({1, 1});
    rows.push_back({65});
  }
  return rows;
}

// Takes the table by value, so the row is appended to a copy and the caller's rows stay as they
// were.
Rows WithEndRow(Rows rows) {
  rows.push_back({999, 999, 999});
  return rows;
}

TEST(TableLimitsTest, SymbolRows) {
  // A size row {width, height} must be followed by exactly height rows of width codes: {2, 1} by
  // one row of two, {1, 2} by two rows of one. A table of twenty symbols passes with or without
  // the end row, while one of three symbols fails without it.
  const std::vector<Case> cases = {
      {"two symbols and the end row",
       {{2, 1}, {205, 205}, {1, 2}, {32}, {186}, {999, 999, 999}},
       true},
      {"twenty symbols without end row", SymbolsOfOneCell(20), true},
      {"twenty symbols and the end row", WithEndRow(SymbolsOfOneCell(20)), true},
      {"twenty-one symbols", WithEndRow(SymbolsOfOneCell(21)), false},
      {"no end row", SymbolsOfOneCell(3), false},
      {"rows after the end row", {{1, 1}, {65}, {999, 999, 999}, {1, 1}}, false},
      {"eleven wide",
       {{11, 1}, {32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32}, {999, 999, 999}},
       false},
      {"no height", {{1, 0}, {999, 999, 999}}, false},
      {"cell row shorter than the width", {{3, 1}, {205, 205}, {999, 999, 999}}, false},
      {"fewer cell rows than the height", {{1, 2}, {186}, {999, 999, 999}}, false},
      {"code above 255", {{1, 1}, {256}, {999, 999, 999}}, false},
      {"size row with a third value", {{1, 1, 1}, {65}, {999, 999, 999}}, false},
  };
  // EXPECT_EQ rather than ASSERT_EQ lets the loop go on after a mismatch, so one run reports every
  // case that fails.
  for (const Case& c : cases) EXPECT_EQ(table_limits::SymbolRowsFit(c.rows), c.fits) << c.name;
}

TEST(TableLimitsTest, ElementRows) {
  // The fourth value of a row is its type, and it decides the row's length: types 6, 7 and 11 need
  // six values, the other accepted types here need five. {3, 46, 5, 7, 3} is therefore refused for
  // being one short, and {5, 35, 5, 4, 6, 7} for being one over.
  const std::vector<Case> cases = {
      {"five values, six for types 6 and 7",
       {{0, 65, 5, 6, 9, 10}, {3, 46, 5, 7, 3, 4}, {1, 20, 2, 2, 1}, {999, 999, 999}},
       true},
      {"key 16", {{16, 1, 1, 8, 0}, {999, 999, 999}}, true},
      {"key 17", {{17, 1, 1, 8, 0}, {999, 999, 999}}, false},
      {"negative key", {{-1, 1, 1, 8, 0}, {999, 999, 999}}, false},
      {"type 1", {{1, 20, 2, 1, 1}, {999, 999, 999}}, false},
      {"the type after the highest", {{1, 20, 2, kTypeNoKindHas, 1}, {999, 999, 999}}, false},
      {"the later hands, six values on the three-way turnout",
       {{1, 20, 2, 9, 1}, {2, 20, 5, 10, 2}, {3, 46, 5, 11, 3, 4}, {999, 999, 999}},
       true},
      {"no sixth value on a three-way turnout from the left",
       {{3, 46, 5, 11, 3}, {999, 999, 999}},
       false},
      {"sixth value on a signal", {{5, 35, 5, 4, 6, 7}, {999, 999, 999}}, false},
      {"no sixth value on a two-address signal", {{0, 65, 5, 6, 9}, {999, 999, 999}}, false},
      {"no sixth value on a three-way turnout", {{3, 46, 5, 7, 3}, {999, 999, 999}}, false},
      {"row of four", {{1, 20, 2, 2}, {999, 999, 999}}, false},
      {"no end row", {{1, 20, 2, 2, 1}}, false},
      {"rows after the end row", {{999, 999, 999}, {1, 20, 2, 2, 1}}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(table_limits::ElementRowsFit(c.rows), c.fits) << c.name;
}

TEST(TableLimitsTest, EveryDrawnElementNeedsARow) {
  Rows rows;
  for (int16_t key = 0; key <= 9; ++key) rows.push_back({key, 30, 3, 8, 0});
  rows.push_back({999, 999, 999});
  EXPECT_TRUE(table_limits::ElementRowsCoverDrawnKeys(rows));
  // Rows were pushed in key order from 0, so index 9 holds key 9. Erasing it leaves keys 0 to 8
  // and the end row, a table that lacks just one key.
  rows.erase(rows.begin() + 9);
  EXPECT_FALSE(table_limits::ElementRowsCoverDrawnKeys(rows));
}

TEST(TableLimitsTest, RouteRows) {
  // A route here is two rows: the step count, then all its pairs laid flat, so ten steps need
  // twenty values in the second row.
  const Rows ten = {{10}, {1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 0, 0, 1, 1, 2, 1, 3, 1}};
  const Rows one = {{1}, {4, 1}};
  // Joins the routes without adding an end row, because this format is bounded by its number of
  // routes: three pass, two or four do not. A route of no steps still keeps its second row, left
  // empty.
  auto routes = [](std::initializer_list<Rows> parts) {
    Rows rows;
    for (const Rows& part : parts) rows.insert(rows.end(), part.begin(), part.end());
    return rows;
  };
  const std::vector<Case> cases = {
      {"three routes, ten steps at most", routes({ten, one, one}), true},
      {"two routes", routes({one, one}), false},
      {"four routes", routes({one, one, one, one}), false},
      {"eleven steps", routes({{{11}, ten[1]}, one, one}), false},
      {"a route of no steps", routes({{{0}, {}}, one, one}), true},
      {"a negative step count", routes({{{-1}, {}}, one, one}), false},
      {"fewer pairs than steps", routes({{{2}, {4, 1}}, one, one}), false},
      {"step on key 17", routes({{{1}, {17, 0}}, one, one}), false},
  };
  for (const Case& c : cases) EXPECT_EQ(table_limits::RouteRowsFit(c.rows), c.fits) << c.name;
}

// A station's routes: a (key, step count) row, then an (area, element, state) row per step.
TEST(TableLimitsTest, StationRouteRows) {
  // Builds the key and step count row and one row per step, so route(7, 1) gives {7, 1}, {0, 1,
  // 0}, and a count of 0 gives the first row alone.
  const auto route = [](int16_t key, int steps, int16_t area = 0) {
    Rows rows = {{key, static_cast<int16_t>(steps)}};
    for (int s = 0; s < steps; ++s) rows.push_back({area, 1, 0});
    return rows;
  };
  // Always closes the table with the end row, so routes({}) is that row alone. Cases about a
  // missing or misplaced end row have to spell out their rows instead.
  const auto routes = [](std::initializer_list<Rows> parts) {
    Rows rows;
    for (const Rows& part : parts) rows.insert(rows.end(), part.begin(), part.end());
    rows.push_back({999, 999, 999});
    return rows;
  };
  // Keys may come in any order, as 0, 7, 6 shows, but none may repeat. In the case with too few
  // step rows, {1, 2} promises two steps and the end row stands where the second should be.
  const std::vector<Case> cases = {
      {"no route", routes({}), true},
      {"routes on keys 0, 7 and 6, twenty steps at most",
       routes({route(0, 20), route(7, 1), route(6, 0)}), true},
      {"steps into areas 2 and 9", routes({route(1, 1, 2), route(2, 1, 9)}), true},
      {"twenty-one steps", routes({route(0, 21)}), false},
      {"a key twice", routes({route(7, 1), route(7, 1)}), false},
      {"key 10", routes({route(10, 1)}), false},
      {"a tenth area", routes({route(1, 1, 10)}), false},
      {"a negative area", routes({route(1, 1, -1)}), false},
      {"a step on element 17", {{1, 1}, {0, 17, 0}, {999, 999, 999}}, false},
      {"fewer step rows than steps", {{1, 2}, {0, 1, 0}, {999, 999, 999}}, false},
      {"a step row of two values", {{1, 1}, {1, 0}, {999, 999, 999}}, false},
      {"no end row", {{1, 1}, {0, 1, 0}}, false},
      {"rows after the end row", {{999, 999, 999}, {1, 0}}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(table_limits::StationRouteRowsFit(c.rows), c.fits) << c.name;
  }
}

TEST(TableLimitsTest, PanelRows) {
  const TableRow blank = {186, 32, 32, 32, 32, 32, 32, 32, 32, 32,
                          32,  32, 32, 32, 32, 32, 32, 32, 32, 186};
  // Same as blank but with one 32 fewer, which makes nineteen values.
  const TableRow short_row = {186, 32, 32, 32, 32, 32, 32, 32, 32, 32,
                              32,  32, 32, 32, 32, 32, 32, 32, 186};
  // The short row sits among five full ones, so the row count is right and only the width can
  // cause the refusal.
  const std::vector<Case> cases = {
      {"six rows of twenty", Rows(6, blank), true},
      {"five rows", Rows(5, blank), false},
      {"seven rows", Rows(7, blank), false},
      {"a row of nineteen", {blank, blank, short_row, blank, blank, blank}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(table_limits::PanelRowsFit(c.rows), c.fits) << c.name;
}

}  // namespace
