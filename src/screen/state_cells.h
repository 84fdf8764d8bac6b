// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "screen/screen_writer.h"

struct ElementEntry;
struct StateCell;

/// Writes one state cell of the element `entry` in `colours`, as the element's action does on the
/// desk and the simulator's view does for what the interface received.
void DrawStateCell(Console& screen, const ElementEntry& entry, const StateCell& cell,
                   Colours colours = kDeskColours);
