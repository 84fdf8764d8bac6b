// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "station/tables.h"

class Console;

// The locomotive panel's changing cells, each in the desk colours and followed by a line end:
// what `LocoPanelView` draws for the locomotive control.

/// Dial position 1 to 14, at its place in the station's tables, with `code`.
void WriteDialCell(Console& console, const SharedTables& tables, int position, int code);
/// The light indicator in the FKT window: code 2 with the light on, a blank with it off.
void WriteLightIndicator(Console& console, bool lightOn);
/// The address field: the address, then a blank that clears the second digit of a longer
/// address shown before.
void WriteLocoAddress(Console& console, int16_t address);
