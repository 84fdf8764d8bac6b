// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/interface_line.h"

/// The interface line of the fault test build. STELLPULT_TEST_CTS_MS, when set, takes the place
/// of the CTS time-out that a channel configuration asks for (one that checks CTS at all), so
/// that an end-to-end run can wait out a stalled line in less than the desk's ten seconds.
class TestBuildLine : public InterfaceLine {
 public:
  TestBuildLine(std::string interfaceDevice, TerminalPlatform& terminal,
                std::optional<DeviceHandle> checkedDevice = std::nullopt);
  LineResult openChannel(std::string_view configuration) override;

 private:
  std::string ctsMilliseconds_;
};

/// `configuration` with the value of its ",cs" option replaced by `milliseconds` where that
/// value is not zero; unchanged when `milliseconds` is empty.
std::string WithCtsTimeout(std::string_view configuration, const std::string& milliseconds);
