// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

struct LayoutDesk;

void PressElementKey(LayoutDesk& desk, int16_t keyCode);  ///< keys 0 to 9 and ':'
