// SPDX-License-Identifier: GPL-3.0-or-later
// SetDecoderFunctions commands any function decoder by address with a text of letters "E" (on)
// and "A" (off). It keeps its own record of the letters given, apart from the decoder panel.
#include "layout/decoder_function_letters.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "core/service_point.h"
#include "layout/layout_desk.h"
#include "link/commands.h"
#include "link/send_command.h"

namespace {

constexpr std::size_t kFunctions = 4;

// Upper case, cut after the fourth character or filled up with blanks.
std::string FourLetters(const std::string& text) {
  std::string letters = text.substr(0, std::min(text.size(), kFunctions));
  letters.resize(kFunctions, ' ');
  for (char& c : letters) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return letters;
}

}  // namespace

void SetDecoderFunctions(LayoutDesk& desk, int16_t address, const std::string& text) {
  ServeEvents(desk);
  RequireLocoAddress(address);
  ServeEvents(desk);
  const std::string letters = FourLetters(text);
  int bits = 0;
  auto& given = desk.layout.decoders.functionLetters[address];
  for (std::size_t i = 0; i < kFunctions; ++i) {
    ServeEvents(desk);
    // Any other character keeps the letter last given, so a text can change some functions only.
    if (letters[i] == kOnLetter || letters[i] == kOffLetter) given[i + 1] = letters[i];
    if (given[i + 1] == kOnLetter) bits += FunctionBit(static_cast<int>(i + 1));
  }
  ServeEvents(desk);
  SendCommand(desk, FunctionCommand(address, bits));
}
