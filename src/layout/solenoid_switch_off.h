// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

struct LayoutDesk;

/// The tick's part in solenoid switching: switches the solenoid energised last off once its
/// pulse is over (a pulse without a timed end at once, a timed pulse at the first tick after
/// its end). Sends nothing while no pulse is pending or a timed pulse still runs.
void EndSolenoidPulse(LayoutDesk& desk);

/// On the way out: switches the solenoid energised last off at once if no switch-off has
/// followed its command yet, whether or not its pulse is over. A solenoid left on burns out.
void SwitchOffEnergisedSolenoid(LayoutDesk& desk);
/// The accessory whose solenoid SwitchOffEnergisedSolenoid would switch off, if any.
std::optional<int16_t> EnergisedAccessory(const LayoutDesk& desk);
