// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/element_kinds.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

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
    if (kind.action == KeyAction::kSetRoute) {
      EXPECT_TRUE(kind.states.empty()) << "a route key has no state";
      EXPECT_EQ(kind.addressCount, 0);
      continue;
    }
    EXPECT_GE(kind.states.size(), 2u) << "a key press must change something";
    EXPECT_FALSE(kind.readings.empty()) << "the simulator could not show it";
    EXPECT_TRUE(kind.addressCount == 1 || kind.addressCount == 2);
    bool secondDriven = false;
    for (size_t code = 0; code < kind.states.size(); ++code) {
      const KindState& state = kind.states[code];
      SCOPED_TRACE(std::string(state.name));
      EXPECT_EQ(StateCode(kind, state.name), static_cast<int16_t>(code)) << "name given twice";
      EXPECT_NE(state.commands[0].letter, '\0') << "a state that sends nothing";
      for (const SolenoidCommand& command : state.commands) {
        secondDriven = secondDriven || (command.letter != '\0' && command.drive == Drive::kSecond);
      }
      // The simulator blanks or marks a fault in the cells of the first state.
      for (size_t c = 0; c < state.cells.size(); ++c) {
        EXPECT_EQ(state.cells[c].row, kind.states[0].cells[c].row);
        EXPECT_EQ(state.cells[c].column, kind.states[0].cells[c].column);
      }
    }
    EXPECT_EQ(secondDriven, kind.addressCount == 2) << "the second address and its commands";
  }
}

}  // namespace
