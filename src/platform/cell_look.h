// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/console.h"

/// The CGA colours a cell of the screen model is painted in on a real terminal.
struct PaintedColours {
  int foreground;
  int background;
};

/// A cell the desk never wrote keeps the look of the cleared screen, which on the desk's PC is
/// light grey on black, whatever the terminal's own colours are (white in many xterms).
PaintedColours PaintedColoursOf(const Cell& cell);

/// On a terminal without colours, reverse video stands in for them: a cell whose background is
/// lighter than its foreground (the desk's black on light grey, the halt field) is shown
/// reversed, the others (the cleared screen, the route highlight's green on black) are not.
bool ReversedWithoutColours(const Cell& cell);
