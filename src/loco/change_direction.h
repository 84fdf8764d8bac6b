// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

struct LocoDesk;
struct LocoRecord;

void ChangeDirection(LocoDesk& desk, int16_t address);

/// A key that acts on a record whose direction change is still pending completes the change
/// first: the locomotive was stopped before it reversed and stands, so the record gets step 0
/// and its speed value comes down to its target, which takes it out of the momentum scan.
/// Starting from the pending 15 instead would send full speed for "faster" and for "slower",
/// and the light switch would send the direction change again and reverse the locomotive back.
/// Does nothing to a record without a pending change.
void CompletePendingDirectionChange(LocoRecord& record);
