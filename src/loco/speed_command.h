// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

struct LocoDesk;

/// Sends the record's speed step (+16 with the light on) and the address; error 255 for an
/// address outside 1 to 80, before anything is sent.
void SendSpeedCommand(LocoDesk& desk, int16_t address);
