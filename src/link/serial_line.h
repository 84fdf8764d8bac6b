// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

/// Why a step on the line stopped short. A stalled or lost line is part of a line's life, not an
/// error: the desk halts and waits for it where the step was, so the step reports it.
enum class LineStop : uint8_t {
  kNone,      ///< the step went through
  kTimedOut,  ///< the interface was not ready in time, or the desk cut the wait short (F1, F10)
  kLost,      ///< the device has gone: the adapter unplugged, a pseudo-terminal's other side closed
  kRefused,   ///< an open only: the device cannot be the line (missing, not permitted, in use, no
              ///< serial line, its settings not taken), or failed while it was opened
};

/// Why a device under the line's name is not the line that was lost, though it may be opened:
/// a lost pseudo-terminal never comes back, and whatever has its number later is another
/// program's. The lost-line notice says which.
enum class NotTheLine : uint8_t {
  kNone,            ///< nothing known against it
  kBecameTerminal,  ///< the line became a session's terminal, was let go, and is not taken back
  kNamedDirectly,   ///< a pseudo-terminal named by its number: that line cannot come back
  kLinkNotRenewed,  ///< the link still leads where it led when the line was lost
  kLinkOwnerGone,   ///< the link was renewed, but the lock beside it is free: nobody runs there
  kOtherDevice,     ///< another adapter under the same name
};

/// How an open or a write on the line ended: how many of the write's bytes went out, and why it
/// stopped when it did not go through.
struct [[nodiscard]] LineResult {
  LineStop stop = LineStop::kNone;
  /// Bytes handed over before the step ended; all of them when it went through, 0 for an open.
  size_t sent = 0;
  /// What stopped it, as the operator is told; empty when it went through.
  std::string reason;
  /// For a lost line: why what is under its name now is not the line.
  NotTheLine notTheLine = NotTheLine::kNone;
  /// For a refused open: the numbered error the desk ends with when the name is wrong from the
  /// start (68 unavailable, 25 no serial line, 57 failed while opened).
  int16_t error = 0;
  /// What the failed step was given, for the error line (a system error number, say).
  uint16_t errorValue = 0;

  bool done() const { return stop == LineStop::kNone; }
  static LineResult Done(size_t sent = 0) { return {LineStop::kNone, sent, {}}; }
  static LineResult TimedOut(size_t sent, std::string reason) {
    return {LineStop::kTimedOut, sent, std::move(reason)};
  }
  static LineResult Lost(size_t sent, std::string reason,
                         NotTheLine notTheLine = NotTheLine::kNone) {
    return {LineStop::kLost, sent, std::move(reason), notTheLine};
  }
  static LineResult Refused(int16_t error, std::string reason, uint16_t errorValue = 0) {
    return {LineStop::kRefused, 0, std::move(reason), NotTheLine::kNone, error, errorValue};
  }
};

/// The serial line to the command interface. The desk logic reaches the interface through
/// nothing else: production wires in a termios device, tests a recording fake.
class SerialLine {
 public:
  virtual ~SerialLine() = default;

  /// Opens the channel with a configuration text such as "COM1:2400,N,8,2,cs10000"; the port
  /// named in it stands for the device chosen on the command line. Returns a time-out when the
  /// line does not become ready in time, the line lost when what is under the name is not the
  /// line that was lost (`LineResult::notTheLine`), and refused, with its error number, when the
  /// device is missing, cannot be had or does not take the settings, or fails while it is
  /// opened (the adapter pulled out meanwhile): the link takes that for a wrong name at
  /// start-up and for a lost line once the channel was open.
  virtual LineResult openChannel(std::string_view configuration) = 0;
  /// Writes the bytes unchanged, with the handshake of the open configuration. Returns how many
  /// went out and, when not all did, why: a time-out (what was not sent is discarded, so that a
  /// retry sends nothing twice) or the line lost. Raises a DeskError for any other fault: no
  /// channel open, the device failing otherwise.
  virtual LineResult writeChannel(std::span<const uint8_t> bytes) = 0;
  virtual void closeChannel() = 0;
  virtual bool channelIsOpen() const = 0;
  /// From now on no open or write waits for the interface past `deadline` (on the terminal's
  /// steady clock): the desk is ending and nobody is left to wait for a stalled line.
  virtual void limitWaits(double deadline) = 0;
  /// True once a wait for a key has seen the open channel's device hang up (the adapter
  /// unplugged, a pseudo-terminal's other side closed); false again after the next open.
  virtual bool channelHungUp() = 0;
  /// Asks the open channel's device now, without sending: done while it is there, lost when it
  /// has gone or (a pseudo-terminal) has become a session's terminal, which is let go at once.
  /// A device without modem lines (a pseudo-terminal) counts as there.
  virtual LineResult channelCondition() = 0;
};
