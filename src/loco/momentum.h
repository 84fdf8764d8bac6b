// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

struct LocoDesk;
struct LocoRecord;

void UpdateMomentum(LocoDesk& desk, LocoRecord& record);
void SetMomentum(LocoDesk& desk, int16_t address, int16_t value);
/// Gives a record a new target, which the scan then brings its speed value down to; sends
/// nothing. An operation of momentum that no key calls (X, Y and C set the step directly): kept
/// for a caller that drives by targets; its tests are its only callers.
void SetMomentumTarget(LocoDesk& desk, float address, float target);
