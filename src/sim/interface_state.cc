// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/interface_state.h"

#include <array>
#include <cmath>
#include <vector>

#include "link/commands.h"

namespace sim {

namespace {
// Keeps a model of the layout up to date from decoded commands and reports what would harm the
// hardware or makes no sense on the line. Each command first brings the coil check up to its time
// through advance(), is then turned away if unknown or wrongly addressed, and only after that
// changes the state. nextDeadline() tells the caller when a coil warning falls due without a
// further command.
std::string Milliseconds(double seconds) {
  return std::to_string(std::lround(seconds * 1000.0)) + " ms";
}

// Erasing first keeps an address in the list only once: 5 moved in {3, 5, 7} gives {5, 3, 7}.
void MoveToFront(std::vector<int>& addresses, int address) {
  std::erase(addresses, address);
  addresses.insert(addresses.begin(), address);
}

std::string UnknownDetail(const DecodedCommand& command) {
  std::string detail = std::to_string(command.bytes.front());
  if (command.incomplete) detail += " without its second byte at the end of the stream";
  return detail;
}
}  // namespace

// The names stand in the order of the enumerators, whose value is the index, so a new kind needs
// its name at the same place here.
std::string_view WarningKindName(WarningKind kind) {
  static constexpr std::array<std::string_view, 6> kNames = {
      "coil-on-too-long",   "address-out-of-range", "unknown-byte",
      "line-rate-too-high", "lines-dropped",        "impossible-position",
  };
  return kNames[static_cast<size_t>(kind)];
}

std::optional<Warning> InterfaceState::checkAddress(const DecodedCommand& command) const {
  const char* what = command.kind == CommandKind::kSpeed      ? "locomotive"
                     : command.kind == CommandKind::kFunction ? "decoder"
                                                              : nullptr;
  // Other kinds carry no address of this sort and pass unchecked.
  if (what == nullptr) return std::nullopt;
  if (IsLocoAddress(command.address)) return std::nullopt;
  return Warning{
      WarningKind::kAddressOutOfRange,
      std::string(what) + " address " + std::to_string(command.address) + " outside 1 to 80"};
}

// The coil check comes before the command takes effect, since a solenoid or switch-off command
// replaces or clears the pulse it looks at. With a limit of 0.5 s, a coil on since 2.0 and
// switched off at 2.6 is still warned of.
std::vector<Warning> InterfaceState::apply(const DecodedCommand& command, double now) {
  std::vector<Warning> warnings = advance(now);
  if (command.kind == CommandKind::kUnknown) {
    warnings.push_back({WarningKind::kUnknownByte, UnknownDetail(command)});
    return warnings;
  }
  if (std::optional<Warning> bad = checkAddress(command)) {
    // No interface acts on such an address, so the layout's state stays as it was.
    warnings.push_back(std::move(*bad));
    return warnings;
  }
  switch (command.kind) {
    case CommandKind::kGo:
      power_ = TrackPower::kGo;
      break;
    case CommandKind::kStop:
      power_ = TrackPower::kStop;
      break;
    case CommandKind::kSpeed: {
      MoveToFront(recentLocos_, command.address);
      // A locomotive not addressed before starts here forward, at step 0, without light.
      LocoState& loco = locos_[command.address];
      loco.light = command.light;
      if (command.reverse()) {
        // The decoder brakes to a halt and runs the other way from then on.
        loco.forward = !loco.forward;
        loco.step = 0;
      } else {
        loco.step = command.step;
      }
      break;
    }
    case CommandKind::kFunction:
      MoveToFront(recentDecoders_, command.address);
      decoders_[command.address] = command.functionBits;
      break;
    case CommandKind::kSolenoid:
      accessories_[command.address] = command.position;
      // The interface drives one solenoid at a time: the next command ends the pulse before.
      solenoid_ = EnergisedSolenoid{command.address, command.position, now, false};
      break;
    case CommandKind::kSwitchOff:
      solenoid_.reset();
      break;
    case CommandKind::kUnknown:
      break;
  }
  return warnings;
}

std::vector<Warning> InterfaceState::advance(double now) {
  if (!solenoid_ || solenoid_->warned || now - solenoid_->since <= coilLimit_) return {};
  // Set once per pulse; the next solenoid command starts with it cleared.
  solenoid_->warned = true;
  return {{WarningKind::kCoilOnTooLong, "accessory " + std::to_string(solenoid_->accessory) + " " +
                                            solenoid_->position + " on for more than " +
                                            Milliseconds(coilLimit_)}};
}

std::optional<double> InterfaceState::nextDeadline() const {
  if (!solenoid_ || solenoid_->warned) return std::nullopt;
  return solenoid_->since + coilLimit_;
}

}  // namespace sim
