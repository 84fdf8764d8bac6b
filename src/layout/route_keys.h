// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>

struct LayoutDesk;

/// Writes the key digit of route `route` (on key (route + 6) mod 10) in the highlight colours,
/// green on black, and sets the desk colours, black on light grey, again.
void HighlightRouteKey(LayoutDesk& desk, int16_t route);
/// Writes the digit of every route key of the area shown in the current colours, which takes the
/// highlight from whichever key has it.
void RedrawRouteKeys(LayoutDesk& desk);
/// The same for control area `area` (from 0), shown or not.
void RedrawRouteKeys(LayoutDesk& desk, size_t area);
