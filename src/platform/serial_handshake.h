// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "link/serial_line.h"

/// What a look at the line found: yes, not now, or nothing more ever, because the device has
/// gone (the adapter unplugged, a pseudo-terminal's other side closed).
enum class LineAnswer : uint8_t { kNotNow, kYes, kGone };

/// What the write handshake needs from a serial line. The termios channel is the real one;
/// tests drive the handshake on a fake line with a virtual clock.
class HandshakeLine {
 public:
  virtual ~HandshakeLine() = default;
  /// Seconds on a clock that never jumps.
  virtual double now() = 0;
  /// Yes while the device raises CTS, and always for a line without modem lines.
  virtual LineAnswer clearToSend() = 0;
  /// Hands one byte to the driver; not now when the driver has no room for it.
  virtual LineAnswer offerByte(uint8_t byte) = 0;
  /// Yes when every byte handed over has left the driver's output queue.
  virtual LineAnswer outputDrained() = 0;
  /// What was asked and what the device said, once an answer was kGone.
  virtual std::string whyGone() const { return "the line has gone"; }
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
/// ignore hardware flow control. Returns how many bytes went out and why it stopped short: on a
/// time-out, and when the line's shouldGiveUp says so, the unsent bytes are discarded (a retry
/// then sends nothing twice); a line found gone stops the write where it was.
LineResult WriteWithHandshake(HandshakeLine& line, std::span<const uint8_t> bytes, bool checkCts,
                              double deadline);
