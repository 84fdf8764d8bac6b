// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "station/tables.h"

// The words of the layout file: each element type's kind and the names of its states, in the
// order of the state codes (0, 1, 2).

struct KindName {
  int16_t type;
  std::string_view name;
  /// What the kind is, for the legend and the file's comments.
  std::string_view description;
  std::array<std::string_view, 3> states;
  size_t stateCount;

  std::span<const std::string_view> stateNames() const { return {states.data(), stateCount}; }
};

inline constexpr std::array<KindName, 7> kKindNames = {{
    {element_type::kTurnoutDown,
     "turnout-down",
     "turnout, branch leaving downwards",
     {"straight", "diverging"},
     2},
    {element_type::kTurnoutUp,
     "turnout-up",
     "turnout, branch leaving upwards",
     {"straight", "diverging"},
     2},
    {element_type::kSignalOneGreen, "signal", "signal with one green lamp", {"clear", "stop"}, 2},
    {element_type::kSignalTwoGreen,
     "signal-two-green",
     "signal with two green lamps",
     {"clear", "stop"},
     2},
    {element_type::kTwoAddressSignal,
     "signal-two-address",
     "signal on two accessories",
     {"clear", "stop", "clear-second-lamp"},
     3},
    {element_type::kThreeWayTurnout,
     "three-way",
     "three-way turnout on two accessories",
     {"upper", "straight", "lower"},
     3},
    {element_type::kRouteKey, "route", "route key", {}, 0},
}};

/// The kind of element type `type`, or nullptr for a type no element has.
constexpr const KindName* KindOfType(int16_t type) {
  for (const KindName& kind : kKindNames) {
    if (kind.type == type) return &kind;
  }
  return nullptr;
}

constexpr const KindName* KindNamed(std::string_view name) {
  for (const KindName& kind : kKindNames) {
    if (kind.name == name) return &kind;
  }
  return nullptr;
}

/// The state code of `state` for `kind`, or nothing when the kind has no such state.
constexpr std::optional<int16_t> StateCode(const KindName& kind, std::string_view state) {
  for (size_t code = 0; code < kind.stateCount; ++code) {
    if (kind.states[code] == state) return static_cast<int16_t>(code);
  }
  return std::nullopt;
}
