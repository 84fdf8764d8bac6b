// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "station/table_reader.h"
#include "station/tables.h"

struct ScreenDesk;

// The loaders as start-up runs them: each fills the desk's tables from the rows of the station
// the desk drives (its layout file's, or the built-in ones). drawDesk loads the element and
// route tables on its way, through the loaders of station/tables.h.
void loadSymbolTable(ScreenDesk& desk);
void loadPanelPicture(ScreenDesk& desk, Panel panel);
/// Start-up sets the stored functions of every decoder to 0 right after it
/// (ClearDecoderFunctions).
void loadSelectionTables(ScreenDesk& desk);
