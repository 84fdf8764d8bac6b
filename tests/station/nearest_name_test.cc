// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/nearest_name.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

TEST(NearestNameTest, EditDistanceCountsEachEditOnce) {
  struct Case {
    std::string_view a;
    std::string_view b;
    int edits;
  };
  const Case cases[] = {
      {"left", "left", 0},
      {"", "left", 4},
      {"left", "", 4},
      {"lfet", "left", 1},  // two neighbours swapped
      {"turnout-upp", "turnout-up", 1},
      {"adress", "address", 1},
      {"strait", "straight", 2},
      {"kitten", "sitting", 3},
      {"ca", "abc", 3},         // optimal string alignment: no edit of a swapped pair
      {"Signal", "signal", 0},  // case is no edit
      {"grün", "gruen", 2},     // characters, not bytes
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EditDistance(c.a, c.b), c.edits) << c.a << " / " << c.b;
    EXPECT_EQ(EditDistance(c.b, c.a), c.edits) << c.b << " / " << c.a;
  }
}

TEST(NearestNameTest, NamesTheOneCloseEnoughForItsLength) {
  constexpr std::array<std::string_view, 6> kKinds = {"turnout-down",     "turnout-up", "signal",
                                                      "signal-two-green", "three-way",  "route"};
  constexpr std::array<std::string_view, 3> kStates = {"upper", "straight", "lower"};
  constexpr std::array<std::string_view, 2> kSides = {"left", "lift"};
  struct Case {
    std::string_view typed;
    std::span<const std::string_view> allowed;
    std::optional<std::string_view> nearest;
  };
  const Case cases[] = {
      {"turnout-upp", kKinds, "turnout-up"},
      {"Turnout-Up", kKinds, "turnout-up"},
      {"sigal", kKinds, "signal"},
      {"signl-two-gren", kKinds, "signal-two-green"},  // two edits in fourteen
      {"turnout", kKinds, std::nullopt},               // three edits from two: too far for seven
      {"rute", kKinds, "route"},
      {"rt", kKinds, std::nullopt},  // two characters: no edit is few
      {"strait", kStates, "straight"},
      {"uper", kStates, "upper"},
      {"middle", kStates, std::nullopt},
      {"lfet", kSides, "left"},
      {"lxft", kSides, std::nullopt},  // as near to left as to lift
      {"", kStates, std::nullopt},
      {std::string_view("upper-and-a-name-far-too-long-to-be-one-of-them"), kStates, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NearestName(c.typed, c.allowed), c.nearest) << c.typed;
  }
}

}  // namespace
