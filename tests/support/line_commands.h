// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "support/fake_platform.h"

using Bytes = std::vector<uint8_t>;

/// Every command string that reached the line from write number `mark` on (a value of
/// fake.writes().size()), one entry per write, oldest first.
std::vector<Bytes> CommandsSince(const FakePlatform& fake, std::size_t mark);

/// The same without the switch-off commands (the single byte 32) that the tick puts in between,
/// for tests about the order of the position commands.
std::vector<Bytes> PositionCommandsSince(const FakePlatform& fake, std::size_t mark);

/// The same commands without STOP: an error end sends its own before the desk goes, and tests of
/// what a refused command sends look past it.
std::vector<Bytes> WithoutStops(std::vector<Bytes> commands);

/// How many switch-off commands reached the line from write number `mark` on.
int SwitchOffsSince(const FakePlatform& fake, std::size_t mark);
