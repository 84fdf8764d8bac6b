#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

class Console;

/// One key press as the desk's keyboard delivers it: one character, or two characters of which
/// the first is code 0 for an extended key (the second is the PC scan code, e.g. F1 is 0, 59).
using KeyText = std::string;

namespace key {
inline constexpr uint8_t kF1 = 59;
inline constexpr uint8_t kF2 = 60;
inline constexpr uint8_t kF10 = 68;
/// The key text of the extended key with `scanCode`.
inline KeyText Extended(uint8_t scanCode) {
  return KeyText{'\0', static_cast<char>(scanCode)};
}
}  // namespace key

/// Everything the desk needs from the machine it runs on. The desk logic talks to nothing else:
/// production wires in the terminal, the serial device and the system clock, tests a fake.
class Platform {
 public:
  virtual ~Platform() = default;

  // Clock.
  /// Time of day in seconds since local midnight (0 <= t < 86400).
  virtual float timeOfDay() = 0;
  /// Seconds on a clock that never jumps; deadlines and the tick period run on it.
  virtual double steadySeconds() = 0;

  // Keyboard.
  /// The next key press in typing order, without waiting; F1, F2 and F10 included.
  virtual std::optional<KeyText> nextKeyPress() = 0;
  /// False while the terminal is too small to show the whole desk: keys would act unseen.
  virtual bool showsWholeDesk() { return true; }

  // Idling.
  /// Shows the screen model on the real screen (a no-op where there is none).
  virtual void present(const Console& console) = 0;
  /// Shows the screen model before the next write to the channel has to wait for the line;
  /// a write that does not wait goes out before the screen is shown.
  virtual void presentWhenLineWaits(const Console& console) { present(console); }
  /// Gives up the processor until a key press is waiting or `deadline` (steadySeconds) passes.
  virtual void waitForKeyOrDeadline(double deadline) = 0;
  /// Called at every service point; lets a test act at a chosen one.
  virtual void atServicePoint() {}

  // Serial channel of the command interface.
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
  /// True once a wait for a key has seen the open channel's device hang up (the adapter
  /// unplugged, a pseudo-terminal's other side closed); false again after the next open.
  virtual bool channelHungUp() = 0;
  /// Looks at the open channel's device now, without sending: false when it has gone. A device
  /// without modem lines (a pseudo-terminal) counts as there.
  virtual bool channelAnswers() = 0;

  // Program end.
  /// True when the program's input and output are both a terminal.
  virtual bool isInteractive() = 0;
  /// After a short pause, discards the key presses typed so far.
  virtual void discardTypedKeys() = 0;
  /// Waits for one key press.
  virtual void awaitAnyKey() = 0;
};
