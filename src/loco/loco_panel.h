// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

struct LocoDesk;

inline constexpr int kLightCell = 176;
inline constexpr int kDarkCell = 178;
inline constexpr int kDialPositions = 14;

/// Draws dial position 1 to 14 (one per driving step) with `code`.
void DrawDialCell(LocoDesk& desk, int position, int code);

/// The whole dial for `step`: positions above it light (from 14 down), then positions 1 up to
/// it dark. Any step outside 1 to 14 (0, or 15 while a direction change is pending) shows an
/// all-light dial: the locomotive stands. Each cell is a service point.
void DrawDial(LocoDesk& desk, int16_t step);

/// The light indicator in the FKT window, lit or not.
void DrawLightIndicator(LocoDesk& desk, bool lightOn);
