// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

struct Desk;

void Faster(Desk& desk);          ///< key X
void Slower(Desk& desk);          ///< key Y
void StopAndReverse(Desk& desk);  ///< key C
void ToggleLight(Desk& desk);     ///< key V
void SetLight(Desk& desk, int16_t address, const std::string& text);
void ChangeDirection(Desk& desk, int16_t address);
