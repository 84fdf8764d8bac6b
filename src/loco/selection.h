// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

struct LocoDesk;

/// Q W E R T Z U I O P (either case) select the locomotive on that key; other codes do nothing.
void SelectLocomotive(LocoDesk& desk, int16_t keyCode);
/// Address field, speed dial and light indicator of the selected locomotive.
void ShowSelection(LocoDesk& desk);
