// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

struct LayoutDesk;

// A station may have several control areas, each with its own picture and its own elements on
// the digit keys; the desk shows one at a time, and the digit keys act on the one shown.

/// Shows area `area` (from 0): the one shown so far keeps its picture, elements, states and route
/// highlight as they stand, and the screen model's rows 1 to 12 show the other's as it left
/// them. Nothing is sent.
void ShowArea(LayoutDesk& desk, size_t area);
/// Page Down: the next area, after the last the first. Does nothing with one area.
void ShowNextArea(LayoutDesk& desk);
/// Page Up: the previous area, before the first the last. Does nothing with one area.
void ShowPreviousArea(LayoutDesk& desk);
