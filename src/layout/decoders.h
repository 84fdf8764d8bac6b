#pragma once

#include <cstdint>
#include <string>

struct Desk;

void SelectDecoder(Desk& desk, int16_t keyCode);   ///< A S D
void ToggleFunction(Desk& desk, int16_t keyCode);  ///< F G H J
void SetDecoderFunctions(Desk& desk, int16_t address, const std::string& text);
