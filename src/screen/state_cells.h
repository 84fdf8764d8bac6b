// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

#include "screen/screen_desk.h"
#include "screen/screen_writer.h"

struct ElementEntry;
struct StateCell;

/// Writes one state cell of the element `entry` in `colours`, as the simulator's view does for
/// what the interface received.
void DrawStateCell(Console& screen, const ElementEntry& entry, const StateCell& cell,
                   Colours colours = kDeskColours);
/// The same on the desk, as the element's action does, into the picture of control area `area`
/// (from 0): the screen model for the area shown, else its kept picture.
void DrawStateCell(ScreenDesk& desk, size_t area, const ElementEntry& entry, const StateCell& cell);
