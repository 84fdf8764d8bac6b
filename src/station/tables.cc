// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/tables.h"

#include "core/key_assignments.h"
#include "station/builtin_tables.h"
#include "station/element_kinds.h"
#include "station/table_reader.h"

// The loaders test nothing but the end rows and the symbol count; the built-in rows are checked
// against the array limits when the program is built, a station file's rows by its loader
// through the same checks. The checked accessors (at) only guard against rows a caller hands in.

namespace {

/// The arrays count from 1, so the last index is also the number of entries.
template <typename Array>
int LastIndex(const Array& array) {
  return static_cast<int>(array.size()) - 1;
}

}  // namespace

void LoadSymbolTable(SharedTables& tables, TableRows rows) {
  TableReader reader(rows);
  for (int s = 1; s <= kMaxSymbols; ++s) {
    const int16_t width = reader.next();
    const int16_t height = reader.next();
    // The end row is not stored, so the entries after the last symbol stay empty.
    if (width == kEndRow) return;
    Symbol& symbol = tables.symbols[s];
    symbol.width = width;
    symbol.height = height;
    for (int r = 1; r <= symbol.height; ++r) {
      for (int c = 1; c <= symbol.width; ++c) symbol.cell.at(r).at(c) = reader.next();
    }
  }
}

void LoadElementTable(AreaTables& tables, TableRows rows) {
  TableReader reader(rows);
  for (int16_t key = reader.next(); key != kEndRow; key = reader.next()) {
    ElementEntry& element = tables.elements.at(key);
    element.originColumn = reader.next();
    element.originRow = reader.next();
    element.elementType = reader.next();
    element.firstAddress = reader.next();
    if (HasSecondAddress(element.elementType)) element.secondAddress = reader.next();
  }
}

void LoadRouteTable(AreaTables& tables, TableRows rows) {
  TableReader reader(rows);
  for (int n = 1; n <= kBuiltinRoutes; ++n) {
    Route& route = tables.routes[n];
    route.length = reader.next();
    for (int s = 1; s <= route.length; ++s) {
      route.stepElement.at(s) = reader.next();
      route.stepState.at(s) = reader.next();
    }
  }
}

void LoadStationRouteTable(AreaTables& tables, TableRows rows) {
  TableReader reader(rows);
  for (int16_t key = reader.next(); key != kEndRow; key = reader.next()) {
    Route& route = tables.routes.at(static_cast<size_t>(desk_keys::RouteOfKey(key)));
    route.length = reader.next();
    for (int s = 1; s <= route.length; ++s) {
      route.stepArea.at(s) = reader.next();
      route.stepElement.at(s) = reader.next();
      route.stepState.at(s) = reader.next();
    }
  }
}

void LoadPanelPicture(SharedTables& tables, Panel panel) {
  const bool locomotive = panel == Panel::kLocomotive;
  PanelPicture& picture = locomotive ? tables.locomotivePanel : tables.decoderPanel;
  TableReader reader(locomotive ? builtin::kLocomotivePanelPicture : builtin::kDecoderPanelPicture);
  for (int r = 1; r <= kPanelRows; ++r) {
    for (int c = 1; c <= kPanelColumns; ++c) picture[r][c] = reader.next();
  }
}

void LoadSelectionTables(SharedTables& tables, TableRows locomotiveKeys,
                         TableRows decoderAddresses) {
  TableReader locoKeys(locomotiveKeys);
  for (int i = 1; i <= LastIndex(tables.locoKeys); ++i) tables.locoKeys[i] = locoKeys.next();

  TableReader decoders(decoderAddresses);
  for (int i = 1; i <= LastIndex(tables.decoderAddresses); ++i) {
    tables.decoderAddresses[i] = decoders.next();
  }

  // The indicator cells sit just right of the colons of the labels "F1 :     F2 :" (row 18) and
  // "F3 :     F4 :" (row 21) that the decoder panel writes.
  tables.indicatorColumn = {0, 8, 17, 8, 17};
  tables.indicatorRow = {0, 18, 18, 21, 21};

  TableReader dial(builtin::kDialPositionTable);
  for (int i = 1; i <= LastIndex(tables.dialColumn); ++i) {
    tables.dialColumn[i] = dial.next();
    tables.dialRow[i] = dial.next();
  }
}
