// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "station/tables.h"

struct Station;

/// One control area as the desk drives it: the tables behind its digit keys and the state of
/// each of its elements, kept the same whether the area is shown or not.
struct DrivenArea : AreaTables {
  /// By element number; the state codes of the element's kind.
  std::array<int16_t, kElements> elementStates{};
  /// By element number: the state as the element's commands last reached the line; nothing
  /// while unknown (never set here, or one of its two commands out). What --state keeps.
  std::array<std::optional<int16_t>, kElements> lineStates{};
};

/// The station as the desk drives it: what its areas share, every area, and which one the
/// screen shows and the digit keys act on. The desk holds one (`StationDesk::station`), and the
/// locomotives, the layout and the drawing all read and change it there; which area is shown is
/// a number here, so every area's elements and states stay where they are when another is shown.
struct DrivenStation {
  SharedTables tables;
  /// One per control area of the station, at most kMaxAreas (station/station.h); one for the
  /// built-in station.
  std::vector<DrivenArea> areas;
  /// From 0.
  size_t shown = 0;

  DrivenArea& shownArea() { return areas.at(shown); }
  const DrivenArea& shownArea() const { return areas.at(shown); }
};

/// `station`, or the built-in station when it is nullptr, loaded as the desk drives it at
/// start-up: every table filled, each element in state 0, the first area shown.
DrivenStation DrivenStationOf(const Station* station);
