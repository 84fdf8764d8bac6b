// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "link/command_decoder.h"
#include "link/serial_line.h"

struct LinkDesk;

/// The line as the desk writes it: passes everything on to the device and, while the desk
/// records a trace, reads the bytes the driver took as the interface will, so that each command
/// is traced at the moment its last byte went out, once, in line order, whichever attempt
/// finished it.
class TracedLine : public SerialLine {
 public:
  TracedLine(LinkDesk& desk, SerialLine& device) : desk_(desk), device_(device) {}

  LineResult openChannel(std::string_view configuration) override {
    return device_.openChannel(configuration);
  }
  LineResult writeChannel(std::span<const uint8_t> bytes) override;
  void closeChannel() override { device_.closeChannel(); }
  bool channelIsOpen() const override { return device_.channelIsOpen(); }
  void limitWaits(double deadline) override { device_.limitWaits(deadline); }
  bool channelHungUp() override { return device_.channelHungUp(); }
  LineResult channelCondition() override { return device_.channelCondition(); }

  /// The desk ends: the first byte of a command whose rest never went out is traced as what it
  /// is on the line, an incomplete command.
  void finish();

 private:
  void took(std::span<const uint8_t> bytes);

  LinkDesk& desk_;
  SerialLine& device_;
  CommandDecoder decoder_;
  /// Why the byte the decoder holds went out.
  std::string heldCause_;
};
