// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/command_decoder.h"

namespace sim {

/// What would harm real hardware, shows that the line carries something no interface reads or
/// more than it could carry, or that the simulator's own output could not keep up.
enum class WarningKind {
  kCoilOnTooLong,
  kAddressOutOfRange,
  kUnknownByte,
  kLineRateTooHigh,
  kLinesDropped,
  kImpossiblePosition,
};

/// "coil-on-too-long", "address-out-of-range", "unknown-byte", "line-rate-too-high",
/// "lines-dropped", "impossible-position".
std::string_view WarningKindName(WarningKind kind);

struct Warning {
  WarningKind kind;
  std::string detail;
  bool operator==(const Warning&) const = default;
};

enum class TrackPower { kUnknown, kGo, kStop };

struct LocoState {
  int step = 0;  ///< 0 to 14
  bool forward = true;
  bool light = false;
  bool operator==(const LocoState&) const = default;
};

/// The solenoid energised last, until a switch-off or the next solenoid command.
struct EnergisedSolenoid {
  int accessory = 0;
  char position = 0;    ///< 'R' or 'G'
  double since = 0;     ///< seconds since the simulator started
  bool warned = false;  ///< its coil warning has been given
};

/// What a real command interface keeps of the layout: track power, locomotives, decoders,
/// accessory positions and the energised solenoid, fed with decoded commands and the time
/// they arrived (seconds on a clock the caller owns, so tests run on a virtual one).
class InterfaceState {
 public:
  explicit InterfaceState(double coilLimitSeconds) : coilLimit_(coilLimitSeconds) {}

  /// Takes `command` in at `now` and returns what it warns of (a coil held too long up to
  /// `now` first).
  std::vector<Warning> apply(const DecodedCommand& command, double now);
  /// The coil warning, once, when the energised solenoid has been on longer than the limit.
  std::vector<Warning> advance(double now);
  /// When advance() would give the coil warning; nothing while none is due.
  std::optional<double> nextDeadline() const;

  TrackPower power() const { return power_; }
  const std::map<int, LocoState>& locos() const { return locos_; }
  /// Function bits per decoder address: F1 = 8, F2 = 4, F3 = 2, F4 = 1.
  const std::map<int, int>& decoders() const { return decoders_; }
  /// The last position, 'R' or 'G', per accessory address (1 to 256).
  const std::map<int, char>& accessories() const { return accessories_; }
  const std::optional<EnergisedSolenoid>& solenoid() const { return solenoid_; }
  /// Locomotive and decoder addresses, the most recently addressed first.
  const std::vector<int>& recentLocos() const { return recentLocos_; }
  const std::vector<int>& recentDecoders() const { return recentDecoders_; }
  double coilLimit() const { return coilLimit_; }

 private:
  std::optional<Warning> checkAddress(const DecodedCommand& command) const;

  double coilLimit_;
  TrackPower power_ = TrackPower::kUnknown;
  std::map<int, LocoState> locos_;
  std::map<int, int> decoders_;
  std::map<int, char> accessories_;
  std::optional<EnergisedSolenoid> solenoid_;
  std::vector<int> recentLocos_;
  std::vector<int> recentDecoders_;
};

}  // namespace sim
