// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

// Declares the light controls: one toggles the selected locomotive, one takes an address.
struct LocoDesk;

void ToggleLight(LocoDesk& desk);  ///< key V
void SetLight(LocoDesk& desk, int16_t address, const std::string& text);
