// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class Console;
struct ScreenDesk;
struct Station;
struct Tables;

/// Rows 1 to 12: frame, titles, the track diagram with its element symbols and key digits.
/// Loads the element table and the route table on the way.
void drawDesk(ScreenDesk& desk);
/// The locomotive panel at rows 13 to 24, columns 61 to 80.
void drawLocomotivePanel(ScreenDesk& desk);
/// The decoder panel at rows 13 to 24, columns 1 to 20, with its two label texts.
void drawDecoderPanel(ScreenDesk& desk);

/// drawDesk on a console and tables of the caller's own (the symbol table loaded), for
/// `station` or, when it is nullptr, the built-in station.
void drawDesk(Console& console, Tables& tables, const Station* station);

/// Rows 1 to 24 as start-up leaves them before the first selection: the screen cleared, the
/// desk colours set, the symbols loaded, the desk and both panels drawn.
Console DrawnDesk(const Station* station);
