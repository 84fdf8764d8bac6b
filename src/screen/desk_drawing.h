// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

#include "station/tables.h"

class Console;
struct ScreenDesk;
struct Station;

/// Rows 1 to 12: frame, titles, the track diagram with its element symbols and key digits, for
/// every control area of the station: the shown one on the screen model, the others as the
/// pictures of the hidden areas.
void DrawDesk(ScreenDesk& desk);
/// The locomotive panel at rows 13 to 24, columns 61 to 80.
void DrawLocomotivePanel(ScreenDesk& desk);
/// The decoder panel at rows 13 to 24, columns 1 to 20, with its two label texts.
void DrawDecoderPanel(ScreenDesk& desk);

/// DrawDesk on a console of the caller's own, with the shared tables and the element table of
/// the area `area` of `station` or, when it is nullptr, the built-in station. A station of two
/// or more areas has the area's name and number in the frame's top edge.
void DrawDesk(Console& console, const SharedTables& tables, const ElementTable& elements,
              const Station* station, size_t area = 0);

/// Rows 1 to 24 as start-up leaves them before the first selection, with area `area` shown:
/// the screen cleared, the desk colours set, the desk and both panels drawn.
Console DrawnDesk(const Station* station, size_t area = 0);
