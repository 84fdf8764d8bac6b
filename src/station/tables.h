// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

#include "station/table_reader.h"

// The arrays that the loaders fill from the built-in tables at start-up. Most are indexed from
// 1 as the desk counts them; index 0 stays unused. The element table is indexed by key digit.

inline constexpr int kMaxSymbols = 20;
inline constexpr int kMaxSymbolSize = 10;
/// The steps of a route: ten, as one area's routes had, left too little room for a route that
/// also sets the elements of other areas.
inline constexpr int kMaxRouteSteps = 20;
/// The built-in station's routes, on keys 7, 8 and 9.
inline constexpr int kBuiltinRoutes = 3;
inline constexpr int kPanelRows = 6;
inline constexpr int kPanelColumns = 20;
inline constexpr int kElements = 17;  ///< element numbers 0 to 16, by key digit

struct Symbol {
  int16_t width = 0;
  int16_t height = 0;
  /// cell[r][c], r in 1..height, c in 1..width: code-page-437 code.
  std::array<std::array<int16_t, kMaxSymbolSize + 1>, kMaxSymbolSize + 1> cell{};
};

struct ElementEntry {
  int16_t originColumn = 0;
  int16_t originRow = 0;
  int16_t elementType = 0;
  int16_t firstAddress = 0;
  int16_t secondAddress = 0;
};

struct Route {
  int16_t length = 0;
  std::array<int16_t, kMaxRouteSteps + 1> stepElement{};  ///< steps 1..length
  std::array<int16_t, kMaxRouteSteps + 1> stepState{};
  /// 0 for an element of the route's own area, else the number 1 to 9 of the area it is in.
  std::array<int16_t, kMaxRouteSteps + 1> stepArea{};
};

/// code[r][c], r in 1..6, c in 1..20.
using PanelPicture = std::array<std::array<int16_t, kPanelColumns + 1>, kPanelRows + 1>;

enum class Panel { kLocomotive, kDecoder };

using ElementTable = std::array<ElementEntry, kElements>;  ///< 0..16
using RouteTable = std::array<Route, 11>;                  ///< 1..10, route r on key (r + 6) mod 10

/// What one control area has of its own: the elements and routes behind its digit keys.
struct AreaTables {
  ElementTable elements{};
  RouteTable routes{};
};

/// What every control area of a station shares: the symbols, the panels, the selection keys
/// and the dial.
struct SharedTables {
  std::array<Symbol, kMaxSymbols + 1> symbols{};  ///< 1..20
  PanelPicture locomotivePanel{};
  PanelPicture decoderPanel{};
  std::array<int16_t, 11> locoKeys{};         ///< 1..10: Q W E R T Z U I O P
  std::array<int16_t, 4> decoderAddresses{};  ///< 1..3: A S D
  std::array<int16_t, 5> indicatorColumn{};   ///< 1..4: F1 to F4
  std::array<int16_t, 5> indicatorRow{};
  std::array<int16_t, 15> dialColumn{};  ///< 1..14: speed steps 1 to 14
  std::array<int16_t, 15> dialRow{};
};

/// One area's tables beside the shared ones, as the tools (the printer, the report, the
/// simulator) look at a station one area at a time.
struct Tables : SharedTables, AreaTables {};

// The loaders, each filling the tables it names from rows of the built-in form, but for a
// station's routes; the desk's station is loaded through them by DrivenStationOf
// (station/driven_station.h).
void LoadSymbolTable(SharedTables& tables, TableRows rows);
void LoadElementTable(AreaTables& tables, TableRows rows);
/// The built-in form: the routes of keys 7, 8 and 9, each a step count and (element, state) per
/// step.
void LoadRouteTable(AreaTables& tables, TableRows rows);
/// A station's form (StationArea::routes): the routes of any keys, their steps in any area.
void LoadStationRouteTable(AreaTables& tables, TableRows rows);
void LoadPanelPicture(SharedTables& tables, Panel panel);
void LoadSelectionTables(SharedTables& tables, TableRows locomotiveKeys,
                         TableRows decoderAddresses);
