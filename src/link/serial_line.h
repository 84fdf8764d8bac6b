// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

/// The serial line to the command interface. The desk logic reaches the interface through
/// nothing else: production wires in a termios device, tests a recording fake.
class SerialLine {
 public:
  virtual ~SerialLine() = default;

  /// Opens the channel with a configuration text such as "COM1:2400,N,8,2,cs10000"; the port
  /// named in it stands for the device chosen on the command line. Raises a DeskError on a
  /// device fault and throws HandshakeTimeout when the line does not become ready in time.
  virtual void openChannel(std::string_view configuration) = 0;
  /// Writes the bytes unchanged, with the handshake of the open configuration. Throws
  /// HandshakeTimeout on a time-out, having discarded what was not sent; it tells how many
  /// bytes had gone out.
  virtual void writeChannel(std::span<const uint8_t> bytes) = 0;
  virtual void closeChannel() = 0;
  virtual bool channelIsOpen() const = 0;
  /// From now on no open or write waits for the interface past `deadline` (on the terminal's
  /// steady clock): the desk is ending and nobody is left to wait for a stalled line.
  virtual void limitWaits(double deadline) = 0;
  /// True once a wait for a key has seen the open channel's device hang up (the adapter
  /// unplugged, a pseudo-terminal's other side closed); false again after the next open.
  virtual bool channelHungUp() = 0;
  /// Asks the open channel's device now, without sending: false when it has gone. A device
  /// without modem lines (a pseudo-terminal) counts as there.
  virtual bool channelAnswers() = 0;
};
