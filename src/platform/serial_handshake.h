// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>

/// What the write handshake needs from a serial line. The termios channel is the real one;
/// tests drive the handshake on a fake line with a virtual clock.
class HandshakeLine {
 public:
  virtual ~HandshakeLine() = default;
  /// Seconds on a clock that never jumps.
  virtual double now() = 0;
  /// True while the device raises CTS, and always for a line without modem lines.
  virtual bool clearToSend() = 0;
  /// Hands one byte to the driver; false when the driver has no room for it now.
  virtual bool offerByte(uint8_t byte) = 0;
  /// True when every byte handed over has left the driver's output queue.
  virtual bool outputDrained() = 0;
  /// Waits until the driver may take a byte again, or at most until `deadline`.
  virtual void waitForRoom(double deadline) = 0;
  /// Waits a short moment, at most until `deadline`, before the line is looked at again.
  virtual void pause(double deadline) = 0;
  /// Throws away whatever the driver still holds unsent.
  virtual void discardOutput() = 0;
  /// True when the desk wants a wait cut short: F1, F10 or a quit signal is waiting, and the
  /// desk halts or ends instead of waiting out the line's time-out.
  virtual bool shouldGiveUp() { return false; }
};

/// Writes `bytes` in order, all within one `deadline` (HandshakeLine::now seconds). With
/// `checkCts` every byte waits for CTS before it is handed over and for the output queue to
/// drain after it, because the interface drops CTS while it is busy and several USB adapters
/// ignore hardware flow control. On a time-out, and when the line's shouldGiveUp says so, the
/// unsent bytes are discarded (a retry then sends nothing twice) and HandshakeTimeout is thrown.
void WriteWithHandshake(HandshakeLine& line, std::span<const uint8_t> bytes, bool checkCts,
                        double deadline);
