// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/element_kinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "station/builtin_tables.h"
#include "station/tables.h"

namespace {

// What the desk, the layout file and the simulator take from a row without checking it: a new
// kind's row must hold it too.
TEST(ElementKindsTest, EveryRowIsComplete) {
  std::set<int16_t> types;
  std::set<std::string_view> names;
  for (const ElementKind& kind : kElementKinds) {
    SCOPED_TRACE(std::string(kind.name));
    EXPECT_TRUE(types.insert(kind.type).second) << "type given twice";
    EXPECT_TRUE(names.insert(kind.name).second) << "name given twice";
    EXPECT_EQ(KindOfType(kind.type), &kind);
    EXPECT_EQ(KindNamed(kind.name), &kind);
    EXPECT_NE(kind.look.symbol, 0);
    EXPECT_FALSE(kind.description.empty()) << "the layout file's help and the manual list it";
    EXPECT_TRUE(!AddressesMustDiffer(kind) || kind.addressCount == 2)
        << "only a kind of two accessories can need two";
    // The unused entries follow the used ones: a used one behind them would never be read.
    for (size_t i = kind.states().size(); i < kind.stateEntries.size(); ++i) {
      EXPECT_TRUE(kind.stateEntries[i].name.empty()) << "state entry " << i << " after a gap";
    }
    for (size_t i = kind.readings().size(); i < kind.readingEntries.size(); ++i) {
      EXPECT_EQ(kind.readingEntries[i].first, '\0') << "reading " << i << " after a gap";
    }
    if (kind.action == KeyAction::kSetRoute) {
      EXPECT_TRUE(kind.states().empty()) << "a route key has no state";
      EXPECT_EQ(kind.addressCount, 0);
      EXPECT_FALSE(kind.clearsRouteHighlight) << "the route key sets the highlight";
      continue;
    }
    EXPECT_GE(kind.states().size(), 2u) << "a key press must change something";
    EXPECT_FALSE(kind.readings().empty()) << "the simulator could not show it";
    EXPECT_TRUE(kind.addressCount == 1 || kind.addressCount == 2);
    bool secondDriven = false;
    for (size_t code = 0; code < kind.states().size(); ++code) {
      const KindState& state = kind.states()[code];
      SCOPED_TRACE(std::string(state.name));
      EXPECT_EQ(StateCode(kind, state.name), static_cast<int16_t>(code)) << "name given twice";
      EXPECT_NE(state.commands[0].letter, '\0') << "a state that sends nothing";
      for (const SolenoidCommand& command : state.commands) {
        secondDriven = secondDriven || (command.letter != '\0' && command.drive == Drive::kSecond);
      }
      // The simulator blanks or marks a fault in the cells of the first state.
      for (size_t c = 0; c < state.cells.size(); ++c) {
        EXPECT_EQ(state.cells[c].row, kind.states()[0].cells[c].row);
        EXPECT_EQ(state.cells[c].column, kind.states()[0].cells[c].column);
      }
    }
    EXPECT_EQ(secondDriven, kind.addressCount == 2) << "the second address and its commands";
  }
}

// A turnout of the other hand is its sibling seen in a mirror held beside it: the symbol and
// the state cells mirrored left to right, the states and their commands the same. The key digit
// stays in the bottom-left cell, where every digit is.
TEST(ElementKindsTest, TheOtherHandsAreTheirSiblingsMirrored) {
  Tables tables;
  LoadSymbolTable(tables, builtin::kSymbolTable);
  const std::pair<std::string_view, std::string_view> pairs[] = {
      {"turnout-up-from-left", "turnout-up"},
      {"turnout-down-from-right", "turnout-down"},
      {"three-way-from-left", "three-way"},
  };
  for (const auto& [name, siblingName] : pairs) {
    SCOPED_TRACE(std::string(name));
    const ElementKind* kind = KindNamed(name);
    const ElementKind* sibling = KindNamed(siblingName);
    ASSERT_NE(kind, nullptr);
    ASSERT_NE(sibling, nullptr);
    EXPECT_EQ(kind->addressCount, sibling->addressCount);
    EXPECT_EQ(kind->action, sibling->action);
    EXPECT_EQ(kind->clearsRouteHighlight, sibling->clearsRouteHighlight);
    EXPECT_EQ(kind->twoAccessoriesReason, sibling->twoAccessoriesReason);
    EXPECT_TRUE(std::ranges::equal(kind->readings(), sibling->readings())) << "the readings";
    EXPECT_NE(kind->look.symbol, sibling->look.symbol);
    EXPECT_EQ(kind->look.digitRow, sibling->look.digitRow);
    EXPECT_EQ(kind->look.digitColumn, sibling->look.digitColumn);
    const Symbol& mine = tables.symbols[static_cast<size_t>(kind->look.symbol)];
    const Symbol& theirs = tables.symbols[static_cast<size_t>(sibling->look.symbol)];
    ASSERT_EQ(mine.width, theirs.width);
    ASSERT_EQ(mine.height, theirs.height);
    for (int r = 1; r <= mine.height; ++r) {
      for (int c = 1; c <= mine.width; ++c) {
        EXPECT_EQ(mine.cell[r][c], theirs.cell[r][mine.width + 1 - c]) << r << "," << c;
      }
    }
    ASSERT_EQ(kind->states().size(), sibling->states().size());
    for (size_t code = 0; code < kind->states().size(); ++code) {
      const KindState& state = kind->states()[code];
      const KindState& theirState = sibling->states()[code];
      EXPECT_EQ(state.name, theirState.name);
      for (size_t i = 0; i < state.commands.size(); ++i) {
        EXPECT_EQ(state.commands[i].drive, theirState.commands[i].drive);
        EXPECT_EQ(state.commands[i].letter, theirState.commands[i].letter);
      }
      for (size_t i = 0; i < state.cells.size(); ++i) {
        const StateCell& cell = state.cells[i];
        const StateCell& mirrored = theirState.cells[i];
        EXPECT_EQ(cell.row, mirrored.row);
        EXPECT_EQ(cell.column, mirrored.row == 0 ? 0 : mine.width + 1 - mirrored.column);
        EXPECT_EQ(cell.code, mirrored.code);
      }
    }
  }
}

}  // namespace
