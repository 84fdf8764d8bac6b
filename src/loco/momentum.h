// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

struct Desk;
struct LocoRecord;

void UpdateMomentum(Desk& desk, LocoRecord& record);
void SetMomentum(Desk& desk, int16_t address, int16_t value);
/// No key reaches it: only tests call it.
void SetMomentumTarget(Desk& desk, float address, float target);
/// One pass over the records; sends at most `budget` speed commands (at least one).
void MomentumScan(Desk& desk, int16_t& budget);
