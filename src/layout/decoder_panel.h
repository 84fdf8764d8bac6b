// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

struct LayoutDesk;

void SelectDecoder(LayoutDesk& desk, int16_t keyCode);   ///< A S D
void ToggleFunction(LayoutDesk& desk, int16_t keyCode);  ///< F G H J
/// Sets the stored functions of every decoder of the decoder address table to 0.
void ClearDecoderFunctions(LayoutDesk& desk);
