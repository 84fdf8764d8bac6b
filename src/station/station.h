// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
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

/// Everything that differs from one station to the next: the picture inside the frame and the
/// tables behind the keys, in the very row form of the built-in tables (builtin_tables.h), so
/// that the desk's loaders read a station file's tables as they read the built-in ones. The
/// symbols, the panels and the dial are the desk's own and stay built in.
struct Station {
  /// Drawn inside the frame before the element symbols.
  Diagram diagram{};
  /// Per element: key, origin column, origin row, type, first address and, for types 6 and 7,
  /// the second address; the end row last.
  std::vector<int16_t> elementPlacement;
  /// The routes of keys 7, 8 and 9 in this order: step count, then (element key, state) per
  /// step; a key without a route has the step count 0.
  std::vector<int16_t> routes;
  /// The addresses behind Q W E R T Z U I O P; 0 where the key selects nothing.
  std::vector<int16_t> locomotiveKeys;
  /// The addresses behind A S D; 0 where the key selects nothing.
  std::vector<int16_t> decoderAddresses;

  bool operator==(const Station&) const = default;
};

/// The rows of `station`'s tables, or the built-in rows when it is nullptr.
struct StationRows {
  TableRows elementPlacement;
  TableRows routes;
  TableRows locomotiveKeys;
  TableRows decoderAddresses;
};
StationRows RowsOf(const Station* station);

/// The tables that the desk's loaders fill from `station`: symbols, elements, routes, the
/// selection tables and the panels, as the desk holds them after start-up.
Tables TablesOf(const Station& station);
