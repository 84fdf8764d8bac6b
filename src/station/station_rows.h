// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>

#include "station/layout_found.h"
#include "station/station.h"

/// The station of a layout file found without errors, as the rows of the desk's tables, held to
/// the same limits as the built-in tables are when the program is built.
Station BuildStation(std::span<const AreaFound> areas, std::span<const int16_t> locomotiveKeys,
                     std::span<const int16_t> decoderAddresses);
