// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

struct LayoutDesk;

void SelectDecoder(LayoutDesk& desk, int16_t keyCode);   ///< A S D
void ToggleFunction(LayoutDesk& desk, int16_t keyCode);  ///< F G H J
/// Sets the stored functions of every decoder of the decoder address table to 0.
void ClearDecoderFunctions(LayoutDesk& desk);
/// Sets the functions of any decoder by address from a text of letters "E" (on) and "A" (off).
/// An operation of the desk that no key and no other operation calls: kept, with its own table
/// of letters, for a caller that commands decoders by address; its tests are its only callers.
void SetDecoderFunctions(LayoutDesk& desk, int16_t address, const std::string& text);
