// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "station/table_reader.h"
#include "station/tables.h"

/// The inside of the desk frame: screen rows 2 to 11, columns 2 to 79.
inline constexpr int kDiagramTop = 2;
inline constexpr int kDiagramLeft = 2;
inline constexpr int kDiagramRows = 10;
inline constexpr int kDiagramColumns = 78;

/// Code-page-437 codes, diagram row 0 being screen row 2 and column 0 screen column 2.
using Diagram = std::array<std::array<uint8_t, kDiagramColumns>, kDiagramRows>;

/// At most this many control areas: one picture and one set of digit keys each.
inline constexpr size_t kMaxAreas = 9;
/// The longest name of an area, in characters; it stands in the frame's top edge.
inline constexpr size_t kMaxAreaNameLength = 30;

/// One control area: the picture inside the frame and the tables behind its digit keys, in the
/// very row form of the built-in tables (builtin_tables.h), so that the desk's loaders read a
/// station file's tables as they read the built-in ones.
struct StationArea {
  /// Shown in the frame's top edge when the station has two or more areas; may be empty for a
  /// station of one.
  std::string name;
  /// Drawn inside the frame before the element symbols.
  Diagram diagram{};
  /// Per element: key, origin column, origin row, type, first address and, for a kind on two
  /// accessories, the second address; the end row last.
  std::vector<int16_t> elementPlacement;
  /// One route per route key: a row of its key and step count, then a row of (area, element
  /// key, state) per step, the area 0 for the route's own and otherwise the number 1 to 9 of
  /// the area whose element the step sets; the end row last.
  std::vector<int16_t> routes;

  bool operator==(const StationArea&) const = default;
};

/// Everything that differs from one station to the next: its control areas and the tables of
/// the desk's selection keys. The symbols, the panels and the dial are the desk's own and stay
/// built in.
struct Station {
  /// The layout file's top-level `name`; empty when it gives none. A state file names its
  /// station by it (StationIdentity).
  std::string name;
  /// 1 to kMaxAreas; Page Down and Page Up page through them on the desk.
  std::vector<StationArea> areas;
  /// The addresses behind Q W E R T Z U I O P; 0 where the key selects nothing.
  std::vector<int16_t> locomotiveKeys;
  /// The addresses behind A S D; 0 where the key selects nothing.
  std::vector<int16_t> decoderAddresses;

  bool operator==(const Station&) const = default;
};

/// The rows of `station`'s tables for its area `area`, or the built-in rows when it is nullptr.
struct StationRows {
  TableRows elementPlacement;
  /// In the built-in form (LoadRouteTable) for the built-in station, in a station's form
  /// (LoadStationRouteTable) for a station.
  TableRows routes;
  TableRows locomotiveKeys;
  TableRows decoderAddresses;
};
StationRows RowsOf(const Station* station, size_t area = 0);

/// The routes of `tables` in the form of StationArea::routes, for every key with a route key.
std::vector<int16_t> StationRoutesOf(const AreaTables& tables);

/// How many control areas `station` has; the built-in station (nullptr) has one.
size_t AreaCount(const Station* station);

/// The tables that the desk's loaders fill from `station` with area `area` shown: symbols,
/// elements, routes, the selection tables and the panels, as the desk holds them after
/// start-up.
Tables TablesOf(const Station& station, size_t area = 0);
