// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "station/table_reader.h"
#include "station/tables.h"

struct Desk;

// The loaders as start-up runs them: each fills the desk's tables from the rows of the station
// the desk drives (its layout file's, or the built-in ones).
void loadSymbolTable(Desk& desk);
void loadElementTable(Desk& desk);
void loadRouteTable(Desk& desk);
void loadPanelPicture(Desk& desk, Panel panel);
/// Also sets the stored functions of every decoder to 0.
void loadSelectionTables(Desk& desk);
/// The same two loaders on rows of the caller's own instead of the station's.
void loadSymbolTable(Desk& desk, TableRows rows);
void loadElementTable(Desk& desk, TableRows rows);
