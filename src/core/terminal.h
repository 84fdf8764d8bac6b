// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

class Console;
struct ServicePointSite;

/// One key press as the desk's keyboard delivers it: one character, or two characters of which
/// the first is code 0 for an extended key (the second is the PC scan code, e.g. F1 is 0, 59).
using KeyText = std::string;

namespace key {
inline constexpr uint8_t kF1 = 59;
inline constexpr uint8_t kF2 = 60;
inline constexpr uint8_t kF10 = 68;
inline constexpr uint8_t kPageUp = 73;
inline constexpr uint8_t kPageDown = 81;
/// The key text of the extended key with `scanCode`.
inline KeyText Extended(uint8_t scanCode) {
  return KeyText{'\0', static_cast<char>(scanCode)};
}
}  // namespace key

/// The terminal the desk runs on and the clocks beside it: the keys come from it, the screen
/// goes to it, and the desk idles on it. Production wires in curses and the system clocks, tests
/// a fake with a virtual clock.
class Terminal {
 public:
  virtual ~Terminal() = default;

  // Clock.
  /// Time of day in seconds since local midnight (0 <= t < 86400).
  virtual float timeOfDay() = 0;
  /// Seconds on a clock that never jumps; deadlines and the tick period run on it.
  virtual double steadySeconds() = 0;
  /// The calendar time, for the trace to tell when the desk started.
  virtual std::chrono::system_clock::time_point wallClock() = 0;

  // Keyboard.
  /// The next key press in typing order, without waiting; F1, F2 and F10 included.
  virtual std::optional<KeyText> nextKeyPress() = 0;
  /// False while the terminal is too small to show the whole desk: keys would act unseen.
  virtual bool showsWholeDesk() { return true; }
  /// While a string the terminal began (OSC, DCS, SOS, PM or APC) has not ended, the steady time
  /// at which it began: the ordinary keys typed meanwhile are taken as part of it. F1, F2, F10
  /// and Ctrl+C still act, and Esc discards it.
  virtual std::optional<double> unfinishedStringSince() { return std::nullopt; }

  // Idling.
  /// Shows the screen model on the real screen (a no-op where there is none).
  virtual void present(const Console& console) = 0;
  /// Shows the screen model before the next write to the line has to wait for the interface;
  /// a write that does not wait goes out before the screen is shown.
  virtual void presentWhenLineWaits(const Console& console) { present(console); }
  /// Gives up the processor until a key press is waiting or `deadline` (steadySeconds) passes.
  virtual void waitForKeyOrDeadline(double deadline) = 0;
  /// Called at every service point, `where` being the call of ServeEvents; lets a test act at a
  /// chosen one.
  virtual void atServicePoint(const ServicePointSite& /*where*/) {}

  // Program end.
  /// True when the program's input and output are both a terminal.
  virtual bool isInteractive() = 0;
  /// After a short pause, discards the key presses typed so far.
  virtual void discardTypedKeys() = 0;
  /// Waits for one key press.
  virtual void awaitAnyKey() = 0;
};
