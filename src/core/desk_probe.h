// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>

enum class EventId : uint8_t;

/// Watches the desk from inside, at the few points a test cannot see from the platform: the
/// fuzzer and the soak check their invariants through it. The shipped desk has none installed,
/// and a probe only looks: it changes nothing the desk does.
class DeskProbe {
 public:
  virtual ~DeskProbe() = default;
  /// A command string was handed to the link, before its echo.
  virtual void sendStarted(std::span<const uint8_t> command) = 0;
  /// The same command has been echoed and written; not called when the desk ended meanwhile.
  virtual void sendFinished(std::span<const uint8_t> command) = 0;
  /// An event's handler is about to run, and has returned.
  virtual void eventServing(EventId id) = 0;
  virtual void eventServed(EventId id) = 0;
  /// A handler found the running flag at 1 and goes on to its next command: that command is
  /// under way, like an echo that an F1 interrupts.
  virtual void runningFlagPassed() = 0;
};

/// Sees every cell the console writes and every scroll.
class ConsoleObserver {
 public:
  virtual ~ConsoleObserver() = default;
  virtual void cellWritten(int row, int column) = 0;
  virtual void scrolled() = 0;
};
