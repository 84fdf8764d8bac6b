// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

#include "station/tables.h"

// The numbers of the built-in symbols and how each element type is drawn with them; read by the
// drawing and by the layout file's check that every symbol fits in its place.

namespace symbol {
inline constexpr int kStationBuilding = 1;
inline constexpr int kTurnoutDown = 2;
inline constexpr int kTurnoutUp = 3;
inline constexpr int kSignal = 4;
inline constexpr int kThreeWay = 5;
inline constexpr int kRouteKey = 6;
inline constexpr int kTrackPiece = 7;
inline constexpr int kUpperCurve = 8;
inline constexpr int kLowerCurve = 9;
inline constexpr int kTrackEnd = 10;
}  // namespace symbol

/// An element type's symbol and where its key digit goes, relative to the symbol's origin. The
/// route key's digit sits in the gap of its track, every other digit in the symbol's bottom-left
/// cell.
struct ElementLook {
  int symbol = 0;  ///< 0: the type is not drawn
  int digitRow = 0;
  int digitColumn = 0;
  bool digitLineEnd = false;
};

namespace element_looks {

constexpr ElementLook BottomLeftDigit(int symbolNumber) {
  return {symbolNumber, 3, 1, false};
}

inline constexpr std::array<ElementLook, element_type::kRouteKey + 1> kOfType = {{
    {},  // types 0 and 1: no element
    {},
    BottomLeftDigit(symbol::kTurnoutDown),  // kTurnoutDown
    BottomLeftDigit(symbol::kTurnoutUp),    // kTurnoutUp
    BottomLeftDigit(symbol::kSignal),       // kSignalOneGreen
    BottomLeftDigit(symbol::kSignal),       // kSignalTwoGreen
    BottomLeftDigit(symbol::kSignal),       // kTwoAddressSignal
    BottomLeftDigit(symbol::kThreeWay),     // kThreeWayTurnout
    {symbol::kRouteKey, 1, 2, true},        // kRouteKey
}};

}  // namespace element_looks

/// How an element of `type` is drawn; symbol 0 for a type that draws nothing.
constexpr ElementLook LookOfType(int16_t type) {
  if (type < 0 || type >= static_cast<int16_t>(element_looks::kOfType.size())) return {};
  return element_looks::kOfType[static_cast<size_t>(type)];
}
