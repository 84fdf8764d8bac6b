// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

struct LinkDesk;

/// Writes one byte at the next monitor slot of row 25, right-aligned in four columns, blanks
/// the following four and moves to the next of the 18 slots.
void EchoByte(LinkDesk& desk, uint8_t byte);
