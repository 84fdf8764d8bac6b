// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum class Parity : uint8_t { kNone, kEven, kOdd };

/// The line settings of one channel configuration text such as "COM1:2400,N,8,2,cs10000".
struct SerialSettings {
  std::string port;  ///< upper case, e.g. "COM1"
  int baud = 0;
  Parity parity = Parity::kNone;
  int dataBits = 8;
  int stopBits = 1;
  /// How long a write waits for the interface to raise CTS; 0 = CTS is not checked.
  int ctsTimeoutMs = 0;
  // What the texts leave out, the same in every configuration.
  bool raiseRts = true;
  int dsrTimeoutMs = 1000;
  int carrierDetectTimeoutMs = 0;  ///< 0 = carrier detect is not checked
  /// The open may take this long before it fails: ten times the larger of the DSR and
  /// carrier-detect time-outs.
  int openTimeoutMs = 10000;
  bool operator==(const SerialSettings&) const = default;
};

/// Parses "COMn:baud,parity,data bits,stop bits" followed by any of ",csMS", ",dsMS" and ",cdMS";
/// letter case does not matter. The texts are the program's own constants, so a malformed one is
/// a fault of the program: raises error 5.
SerialSettings ParseSerialConfiguration(std::string_view text);
