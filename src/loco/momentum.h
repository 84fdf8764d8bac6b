// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

struct LocoDesk;
struct LocoRecord;

void UpdateMomentum(LocoDesk& desk, LocoRecord& record);
void SetMomentum(LocoDesk& desk, int16_t address, int16_t value);
/// No key reaches it: only tests call it.
void SetMomentumTarget(LocoDesk& desk, float address, float target);
/// One pass over the records; sends at most `budget` speed commands (at least one).
void MomentumScan(LocoDesk& desk, int16_t& budget);
