// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "link/serial_line.h"
#include "platform/termios_serial.h"

class TerminalPlatform;

/// The real line to the command interface: a termios serial device.
class InterfaceLine : public SerialLine {
 public:
  /// `interfaceDevice` is opened in place of the port that a channel configuration names.
  /// `terminal` shows the desk while a write waits for the interface.
  InterfaceLine(std::string interfaceDevice, TerminalPlatform& terminal);

  void openChannel(std::string_view configuration) override;
  void writeChannel(std::span<const uint8_t> bytes) override;
  void closeChannel() override;
  bool channelIsOpen() const override { return serial_.isOpen(); }

 private:
  std::string interfaceDevice_;
  TerminalPlatform& terminal_;
  TermiosSerial serial_;
};
