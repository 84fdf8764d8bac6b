// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

struct LocoDesk;

/// One pass over the records; sends at most `budget` speed commands (at least one).
void MomentumScan(LocoDesk& desk, int16_t& budget);
