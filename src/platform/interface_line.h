// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "link/serial_line.h"
#include "platform/interface_device.h"
#include "platform/termios_serial.h"

class TerminalPlatform;

/// The real line to the command interface: a termios serial device.
class InterfaceLine : public SerialLine {
 public:
  /// `interfaceDevice` is opened in place of the port that a channel configuration names; the
  /// first open takes `checkedDevice`, opened under that name beforehand, where there is one.
  /// `terminal` shows the desk while a write waits for the interface.
  InterfaceLine(std::string interfaceDevice, TerminalPlatform& terminal,
                std::optional<DeviceHandle> checkedDevice = std::nullopt);

  LineResult openChannel(std::string_view configuration) override;
  LineResult writeChannel(std::span<const uint8_t> bytes) override;
  void closeChannel() override;
  bool channelIsOpen() const override { return serial_.isOpen(); }
  void limitWaits(double deadline) override { serial_.limitWaits(deadline); }
  bool channelHungUp() override;
  LineResult channelCondition() override { return serial_.condition(); }

 private:
  std::string interfaceDevice_;
  TerminalPlatform& terminal_;
  std::optional<DeviceHandle> checkedDevice_;
  TermiosSerial serial_;
};

/// The line the desk program drives. Each program links one definition, as for
/// MakeDeskTerminal: the shipped one (src/main_terminal.cc) makes a plain InterfaceLine; the
/// fault test build's can shorten the handshake time-out.
std::unique_ptr<InterfaceLine> MakeDeskLine(std::string interfaceDevice, TerminalPlatform& terminal,
                                            std::optional<DeviceHandle> checkedDevice);
