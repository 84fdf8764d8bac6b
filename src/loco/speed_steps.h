// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

/// The highest driving step.
inline constexpr int16_t kTopSpeedStep = 14;

/// The speed step of the direction-change command. A record keeps it after the change until
/// the momentum scan recomputes the step from the speed value.
inline constexpr int16_t kDirectionChangeStep = 15;
