// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "link/serial_line.h"
#include "platform/interface_device.h"
#include "platform/serial_config.h"

/// The serial channel to the command interface on a POSIX terminal device. Every byte leaves
/// as it was given: no translation of line ends, no software flow control.
class TermiosSerial {
 public:
  TermiosSerial() = default;
  ~TermiosSerial();
  TermiosSerial(const TermiosSerial&) = delete;
  TermiosSerial& operator=(const TermiosSerial&) = delete;

  /// Opens `device` with `settings`, closing a channel still open first. After a lost line,
  /// returns the line lost, without opening anything, when what the name leads to is not that
  /// line (`NotTheLostLine`); so too when the pseudo-terminal kept since the last close has
  /// become a session's terminal meanwhile. Returns it refused with error 68 when the device is
  /// missing, cannot be opened, is in use or is the desk's own terminal, 25 when it is no serial
  /// line or does not take the settings, and 57 when the line fails.
  LineResult open(const std::string& device, const SerialSettings& settings);
  /// The same with `device` opened and checked beforehand under `name`.
  LineResult open(DeviceHandle device, const std::string& name, const SerialSettings& settings);
  /// Writes `bytes` with the CTS handshake of the open settings and returns how far it got: a
  /// time-out, with the unsent bytes discarded, when the interface is not ready within the CTS
  /// time-out, and the line lost when the device has gone. Raises error 52 when no channel is
  /// open and 57 when the line fails otherwise. A device without modem lines (a pseudo-terminal)
  /// counts as always ready. `beforeWaiting` runs when the write first has to wait for the line.
  LineResult write(std::span<const uint8_t> bytes, const std::function<void()>& beforeWaiting = {});
  /// Ends the channel. The device stays open and locked until the next open (an interface reset
  /// closes and reopens the channel, and no other desk may get in meanwhile), unless the line
  /// has been lost.
  void close();
  /// A write that waits for the line asks `giveUp` now and then, and gives up (as on a
  /// time-out) when it says so.
  void setGiveUp(std::function<bool()> giveUp) { giveUp_ = std::move(giveUp); }
  /// No write waits past `deadline` (precise_wait::SteadyNow) from now on: the desk is ending,
  /// and each write first asks whether a pseudo-terminal line has become a session's terminal.
  void limitWaits(double deadline) { waitLimit_ = deadline; }
  /// Closes the channel and lets the device go.
  void releaseDevice();
  bool isOpen() const { return channel_.fd >= 0; }
  /// The open channel's descriptor, for a wait to watch it; -1 while closed.
  int descriptor() const { return channel_.fd; }
  /// Asks the open channel's device whether it is still there, without sending; a device
  /// without modem lines (a pseudo-terminal) is, unless a session has taken it as its terminal
  /// meanwhile. One found gone is let go at the close, as after a failed write; one that became
  /// a terminal gets no byte more and is never taken back.
  LineResult condition();
  /// Where the kernel tells what the devices are; only tests change them.
  void useKernelFacts(KernelFacts facts) { facts_ = std::move(facts); }
  /// A wait saw the open channel hang up: it is let go at the close.
  void hungUp() {
    if (isOpen()) lineLost_ = true;
  }

 private:
  struct Descriptor {
    int fd = -1;
    bool exclusive = false;  ///< TIOCEXCL set through it by this desk
  };
  LineResult configure(Descriptor channel, const std::string& name, const SerialSettings& settings);
  static void release(Descriptor& descriptor);

  LineResult lose(std::string reason, NotTheLine how);
  /// The line open or kept on `fd` lost, when a session has taken it as its terminal.
  std::optional<LineResult> becameTerminal(int fd);

  Descriptor channel_;
  Descriptor held_;  ///< the device kept from the last close
  bool lineLost_ = false;
  /// Why the line was let go, while it is lost: written into the next result.
  std::string lostReason_;
  NotTheLine lostAs_ = NotTheLine::kNone;
  /// What the line was when last opened, and whether it has been lost since: then only what
  /// may be that line is opened again under its name.
  std::optional<LineIdentity> lastWorking_;
  bool lostSinceOpened_ = false;
  KernelFacts facts_;
  double waitLimit_ = std::numeric_limits<double>::infinity();
  std::function<bool()> giveUp_;
  SerialSettings settings_;
};

/// Sets each of `settings` in turn on the open device `fd` and reads them back, before anything
/// is drawn or sent: a device that does not take one of them (a missing baud rate, no hardware
/// flow control, a driver that keeps its own) is refused with status 25 and what it did not
/// take, and left with the settings it had. Nothing is written on the line.
std::optional<DeviceRefusal> RefusalForSettings(int fd,
                                                std::initializer_list<SerialSettings> settings);
