// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

struct LayoutDesk;

/// Writes the key digit of route `route` (element route + 6) in the highlight colours, green on
/// black, and sets the desk colours, black on light grey, again.
void HighlightRouteKey(LayoutDesk& desk, int16_t route);
void RedrawRouteKeys(LayoutDesk& desk);
