// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

struct LayoutDesk;

/// Sets the functions of any decoder by address from a text of letters "E" (on) and "A" (off).
/// An operation of the desk that no key and no other operation calls: kept, with its own table
/// of letters, for a caller that commands decoders by address; its tests are its only callers.
void SetDecoderFunctions(LayoutDesk& desk, int16_t address, const std::string& text);
