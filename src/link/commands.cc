// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/commands.h"

#include <cctype>

#include "core/errors.h"
#include "link/command_bytes.h"

namespace {
using namespace command_bytes;

constexpr int kLastSpeedStep = 15;
constexpr int kAllFunctions = FunctionBit(1) + FunctionBit(2) + FunctionBit(3) + FunctionBit(4);

Command TwoBytes(int first, int second) {
  return Command{{static_cast<uint8_t>(first), static_cast<uint8_t>(second)}, 2};
}
}  // namespace

Command GoCommand() {
  return TwoBytes(kGo, kGo);
}

Command StopCommand() {
  return TwoBytes(kStop, kStop);
}

bool IsLocoAddress(int address) {
  return address >= 1 && address <= 80;
}

void RequireLocoAddress(int address) {
  if (!IsLocoAddress(address)) {
    RaiseError(error::kOutOfRange, ErrorModule::kLink, address, "address outside 1 to 80");
  }
}

Command SpeedCommand(int address, int step, bool lightOn) {
  RequireLocoAddress(address);
  // Outside 0 to 15 the light bit would be corrupted or the byte would mean something else to
  // the interface; such a step is a fault of the desk and must never reach a locomotive. The
  // step is the locomotive record's, and the error line says so.
  if (step < 0 || step > kLastSpeedStep) {
    RaiseError(error::kOutOfRange, ErrorModule::kLoco, step, "speed step outside 0 to 15");
  }
  return TwoBytes(step + (lightOn ? kLightBit : 0), address);
}

Command FunctionCommand(int address, int bits) {
  RequireLocoAddress(address);
  if (bits < 0 || bits > kAllFunctions) {
    RaiseError(error::kOutOfRange, ErrorModule::kLink, bits, "function bits outside 0 to 15");
  }
  return TwoBytes(kFunctionBase + bits, address);
}

Command SwitchOffCommand() {
  return Command{{kSwitchOff, 0}, 1};
}

char FirstLetter(const std::string& text) {
  if (text.empty()) return '\0';
  return static_cast<char>(std::toupper(static_cast<unsigned char>(text.front())));
}

Command AccessoryCommand(int address, const std::string& letter) {
  const char c = FirstLetter(letter);
  switch (c) {
    case 'A':
      return SwitchOffCommand();
    case 'R':
      return TwoBytes(kDiverging, address & 255);
    case 'G':
      return TwoBytes(kStraight, address & 255);
    default:
      RaiseError(error::kOutOfRange, ErrorModule::kLink, static_cast<uint8_t>(c),
                 "accessory letter not A, R or G");
  }
}
