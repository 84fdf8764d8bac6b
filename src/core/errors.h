// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

/// Error numbers that the desk raises itself or maps device faults to.
namespace error {
inline constexpr int16_t kIllegalFunctionCall = 5;  ///< screen position off the screen, code > 255
inline constexpr int16_t kOverflow = 6;
inline constexpr int16_t kIndexOutOfRange = 9;
inline constexpr int16_t kHandshakeTimeout = 24;
inline constexpr int16_t kDeviceFault = 25;        ///< the serial device refused its settings
inline constexpr int16_t kChannelNotOpen = 52;     ///< a write to a channel that is not open
inline constexpr int16_t kDeviceIoError = 57;      ///< the line failed (adapter unplugged)
inline constexpr int16_t kDeviceUnavailable = 68;  ///< the device is missing or cannot be opened
inline constexpr int16_t kOutOfRange = 255;  ///< an address or letter outside a command's range
}  // namespace error

/// Which part of the desk raised an error; shown in the error line as "Modul <name>" and as the
/// first half of "an Adresse SSSS:OOOO".
enum class ErrorModule : uint16_t { kCore = 1, kLink = 2, kLoco = 3, kLayout = 4, kScreen = 5 };

/// A numbered error. It unwinds to the top of the program, which takes the error end. A line that
/// times out (24) or is lost is no such error: the serial line returns it as the result of the open
/// or write, and the link halts and waits where it happened until the line answers.
class DeskError : public std::runtime_error {
 public:
  /// `value` is what the failed step was given (an address, a letter, a position); it becomes
  /// the second half of the location in the error line.
  DeskError(int16_t number, ErrorModule module, uint16_t value, std::string detail = {});
  int16_t number() const { return number_; }
  ErrorModule module() const { return module_; }
  uint16_t value() const { return value_; }

 private:
  int16_t number_;
  ErrorModule module_;
  uint16_t value_;
};

[[noreturn]] void RaiseError(int16_t number, ErrorModule module, int value,
                             std::string detail = {});

/// What a DeskError of `number` says of itself (its what()): "error 68: " and `detail`. A step
/// that reports such an error as a result says it in the same words.
std::string ErrorMessage(int16_t number, const std::string& detail);

/// Thrown to end the program from wherever F10 or the error end was served.
struct ProgramEnd {
  int exitStatus;
};

/// The error text for an error number (German, as the desk shows it).
std::string_view ErrorText(int16_t number);

/// The error line: text, " in ", "Zeile ", "0", " von ", "Modul ", 8-character module name,
/// " an Adresse ", SSSS:OOOO.
std::string ErrorLine(const DeskError& error);
