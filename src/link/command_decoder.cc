// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/command_decoder.h"

#include <array>

#include "link/command_bytes.h"

namespace {

using namespace command_bytes;

// Splits a byte stream into commands and decodes their fields. The shape of a first byte decides
// whether it is complete, needs any second byte or needs itself again; a byte that needs a partner
// is held, across feeds if need be, until the next byte or the end of the stream settles it.
// Decoded commands can then be built again through the builders.
enum class Shape { kUnknown, kOneByte, kTwoBytes, kRepeated };

// How a first byte continues: 96 and 97 need themselves once more, the others any second byte.
Shape ShapeOf(uint8_t first) {
  if (first < kSwitchOff) return Shape::kTwoBytes;
  if (first == kSwitchOff) return Shape::kOneByte;
  if (first == kDiverging || first == kStraight) return Shape::kTwoBytes;
  // 64 to 79, one value for each combination of the four function bits.
  if (first >= kFunctionBase && first < kFunctionBase + 16) return Shape::kTwoBytes;
  if (first == kGo || first == kStop) return Shape::kRepeated;
  return Shape::kUnknown;
}

DecodedCommand Unknown(uint8_t byte, bool incomplete = false) {
  DecodedCommand command;
  command.bytes = {byte};
  command.incomplete = incomplete;
  return command;
}

DecodedCommand SwitchOff() {
  DecodedCommand command;
  command.kind = CommandKind::kSwitchOff;
  command.bytes = {kSwitchOff};
  return command;
}

DecodedCommand TwoByteCommand(uint8_t first, uint8_t second) {
  DecodedCommand command;
  command.bytes = {first, second};
  // Go and stop clear this again below, as their second byte is a repeat and no address.
  command.address = second;
  if (first == kGo) {
    command.kind = CommandKind::kGo;
    command.address = 0;
  } else if (first == kStop) {
    command.kind = CommandKind::kStop;
    command.address = 0;
  } else if (first < kSwitchOff) {
    command.kind = CommandKind::kSpeed;
    // A first byte of 27 is 16 + 11: step 11 with the light on.
    command.step = first & 15;
    command.light = (first & kLightBit) != 0;
  } else if (first >= kFunctionBase) {
    command.kind = CommandKind::kFunction;
    // 74 leaves 10, which is 8 + 2: F1 and F3 on.
    command.functionBits = first - kFunctionBase;
  } else {
    // Only 33 and 34 get here, since no other byte from 32 to 63 is ever held.
    command.kind = CommandKind::kSolenoid;
    command.position = first == kDiverging ? 'R' : 'G';
    if (second == 0) command.address = 256;
  }
  return command;
}

}  // namespace

std::string_view CommandKindName(CommandKind kind) {
  // Indexed by the enumerator's value, so the names must keep the order of CommandKind.
  static constexpr std::array<std::string_view, 7> kNames = {
      "go", "stop", "speed", "function", "solenoid", "switch-off", "unknown"};
  return kNames[static_cast<size_t>(kind)];
}

std::vector<DecodedCommand> CommandDecoder::feed(std::span<const uint8_t> bytes) {
  std::vector<DecodedCommand> decoded;
  for (const uint8_t byte : bytes) {
    if (held_) {
      const uint8_t first = *held_;
      // After a two-byte start, any byte completes the command, even one that could start another:
      // 20 then 96 is step 4 with light for address 96.
      if (ShapeOf(first) != Shape::kRepeated || byte == first) {
        held_.reset();
        decoded.push_back(TwoByteCommand(first, byte));
        continue;
      }
      // A lone 96 or 97: it is reported, and this byte may start the next command.
      decoded.push_back(Unknown(first));
      // Without this reset the byte below could not take the free place: 96, 97, 97 gives an
      // unknown 96 and then a stop.
      held_.reset();
    }
    switch (ShapeOf(byte)) {
      case Shape::kUnknown:
        decoded.push_back(Unknown(byte));
        break;
      case Shape::kOneByte:
        decoded.push_back(SwitchOff());
        break;
      case Shape::kTwoBytes:
      case Shape::kRepeated:
        held_ = byte;
        break;
    }
  }
  return decoded;
}

std::vector<DecodedCommand> CommandDecoder::finish() {
  std::vector<DecodedCommand> decoded;
  // Only a first byte cut off by the end of the stream is marked incomplete; a lone 96 followed by
  // another byte is not.
  if (held_) decoded.push_back(Unknown(*held_, true));
  held_.reset();
  return decoded;
}

std::optional<Command> RebuildCommand(const DecodedCommand& command) {
  switch (command.kind) {
    case CommandKind::kGo:
      return GoCommand();
    case CommandKind::kStop:
      return StopCommand();
    case CommandKind::kSpeed:
      // The desk's builders refuse such an address rather than send it.
      if (!IsLocoAddress(command.address)) return std::nullopt;
      return SpeedCommand(command.address, command.step, command.light);
    case CommandKind::kFunction:
      if (!IsLocoAddress(command.address)) return std::nullopt;
      return FunctionCommand(command.address, command.functionBits);
    case CommandKind::kSolenoid:
      return AccessoryCommand(command.address, std::string(1, command.position));
    case CommandKind::kSwitchOff:
      return SwitchOffCommand();
    case CommandKind::kUnknown:
      return std::nullopt;
  }
  return std::nullopt;
}
