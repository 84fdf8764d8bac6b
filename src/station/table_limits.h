// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <tuple>

#include "core/key_assignments.h"
#include "station/element_kinds.h"
#include "station/station.h"
#include "station/table_reader.h"
#include "station/table_rows.h"
#include "station/tables.h"

// What the built-in tables must satisfy so that the loaders stay inside the arrays and read
// each table to its end and no further. The loaders test nothing themselves; builtin_tables.cc
// asserts these checks when the program is built.

inline constexpr int16_t kLastElementKey = std::tuple_size_v<decltype(Tables::elements)> - 1;
/// The desk draws the elements on the digit keys 0 to 9.
inline constexpr int16_t kLastDrawnElementKey = 9;
inline constexpr int kRoutes = std::tuple_size_v<decltype(Tables::routes)> - 1;
static_assert(kRoutes == desk_keys::kRoutes, "one route per digit key");
/// The steps of a route of the built-in form, as its rows hold them.
inline constexpr int kBuiltinRouteSteps = 10;

namespace table_limits {

struct Range {
  int16_t low;
  int16_t high;
  constexpr bool contains(int value) const { return low <= value && value <= high; }
};

/// Accessories that an element may switch. Address 0 would go out as the byte of accessory 256.
inline constexpr Range kAccessoryAddresses{1, 256};
/// Locomotive decoders and function decoders share the addresses the interface reaches.
inline constexpr Range kLocomotiveAddresses{1, 80};
inline constexpr Range kDecoderAddresses{1, 80};
inline constexpr Range kRouteSteps{0, kMaxRouteSteps};
/// The digit keys that work elements.
inline constexpr Range kElementKeys{0, kLastDrawnElementKey};

constexpr bool InRange(int value, int low, int high) {
  return low <= value && value <= high;
}

constexpr bool IsCodeRow(const TableRow& row, size_t length) {
  if (row.size != length) return false;
  for (size_t i = 0; i < row.size; ++i) {
    if (!InRange(row[i], 0, 255)) return false;
  }
  return true;
}

constexpr bool IsEndRow(const TableRow& row) {
  return row.size == 3 && row[0] == kEndRow && row[1] == kEndRow && row[2] == kEndRow;
}

/// At most 20 symbols, each a (width, height) row of 1 to 10 each followed by `height` rows of
/// `width` codes; then the end row as the last row, unless all 20 symbols are there.
constexpr bool SymbolRowsFit(TableRowList rows) {
  size_t next = 0;
  int symbols = 0;
  while (next < rows.size()) {
    const TableRow& size = rows[next++];
    if (IsEndRow(size)) return next == rows.size();
    if (++symbols > kMaxSymbols || size.size != 2) return false;
    const int16_t width = size[0];
    const int16_t height = size[1];
    if (!InRange(width, 1, kMaxSymbolSize) || !InRange(height, 1, kMaxSymbolSize)) return false;
    for (int r = 0; r < height; ++r) {
      if (next == rows.size() || !IsCodeRow(rows[next++], width)) return false;
    }
  }
  return symbols == kMaxSymbols;
}

/// Keys 0 to 16, a type of a known kind, five values per row and a sixth exactly for the types with
/// a second address; the end row last.
constexpr bool ElementRowsFit(TableRowList rows) {
  for (size_t i = 0; i < rows.size(); ++i) {
    const TableRow& row = rows[i];
    if (IsEndRow(row)) return i + 1 == rows.size();
    if (row.size < 5) return false;
    const int16_t key = row[0];
    const int16_t type = row[3];
    if (!InRange(key, 0, kLastElementKey)) return false;
    if (!IsElementType(type)) return false;
    if (row.size != (HasSecondAddress(type) ? 6u : 5u)) return false;
  }
  return false;
}

/// Every element the desk draws has a row.
constexpr bool ElementRowsCoverDrawnKeys(TableRowList rows) {
  for (int key = 0; key <= kLastDrawnElementKey; ++key) {
    bool found = false;
    for (const TableRow& row : rows) found = found || (!IsEndRow(row) && row[0] == key);
    if (!found) return false;
  }
  return true;
}

/// Exactly three routes, each a step-count row of 0 to 10 followed by a row of that many
/// (element key, state) pairs.
constexpr bool RouteRowsFit(TableRowList rows) {
  if (rows.size() != 2 * static_cast<size_t>(kBuiltinRoutes)) return false;
  for (size_t i = 0; i < rows.size(); i += 2) {
    const TableRow& length = rows[i];
    const TableRow& steps = rows[i + 1];
    if (length.size != 1 || !InRange(length[0], 0, kBuiltinRouteSteps)) return false;
    if (steps.size != 2 * static_cast<size_t>(length[0])) return false;
    for (size_t s = 0; s < steps.size; s += 2) {
      if (!InRange(steps[s], 0, kLastElementKey)) return false;
    }
  }
  return true;
}

/// A station's routes: per route a row of its digit key 0 to 9 (each key once) and its step
/// count 0 to 20, then one row per step of its area (0 for the route's own, or 1 to 9), element
/// key and state; the end row last.
constexpr bool StationRouteRowsFit(TableRowList rows) {
  bool keyUsed[kLastDrawnElementKey + 1] = {};
  size_t next = 0;
  while (next < rows.size()) {
    const TableRow& head = rows[next++];
    if (IsEndRow(head)) return next == rows.size();
    if (head.size != 2 || !kElementKeys.contains(head[0])) return false;
    if (keyUsed[head[0]] || !InRange(head[1], 0, kMaxRouteSteps)) return false;
    keyUsed[head[0]] = true;
    for (int s = 0; s < head[1]; ++s) {
      if (next == rows.size()) return false;
      const TableRow& step = rows[next++];
      if (step.size != 3 || !InRange(step[0], 0, static_cast<int>(kMaxAreas))) return false;
      if (!InRange(step[1], 0, kLastElementKey)) return false;
    }
  }
  return false;
}

/// Exactly 6 rows of 20 codes.
constexpr bool PanelRowsFit(TableRowList rows) {
  if (rows.size() != kPanelRows) return false;
  for (const TableRow& row : rows) {
    if (!IsCodeRow(row, kPanelColumns)) return false;
  }
  return true;
}

/// Every element switches accessories inside the range, two exactly when its type has a second
/// address; a route key switches none (address 0).
constexpr bool ElementAddressesFit(TableRowList rows) {
  for (const TableRow& row : rows) {
    if (IsEndRow(row) || row.size < 5) continue;
    const int16_t type = row[3];
    if (type == element_type::kRouteKey) {
      if (row[4] != 0) return false;
    } else if (!kAccessoryAddresses.contains(row[4])) {
      return false;
    }
    if (HasSecondAddress(type) && (row.size < 6 || !kAccessoryAddresses.contains(row[5]))) {
      return false;
    }
  }
  return true;
}

/// A selection row: exactly `entries` addresses, each inside `range` or 0 for a key that selects
/// nothing; never 0 on the first key, which start-up selects.
constexpr bool SelectionRowsFit(TableRowList rows, size_t entries, Range range) {
  if (rows.size() != 1 || rows[0].size != entries || entries == 0) return false;
  for (size_t i = 0; i < entries; ++i) {
    const int16_t address = rows[0][i];
    if (!(range.contains(address) || (i > 0 && address == 0))) return false;
  }
  return true;
}

}  // namespace table_limits
