// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace sim {

/// An output that cannot go on: said on standard error, the run ends with `status`.
class OutputFailure : public std::runtime_error {
 public:
  OutputFailure(int exitStatus, const std::string& what)
      : std::runtime_error(what), status(exitStatus) {}
  int status;
};

/// One destination of the record lines: the record file, or standard output with --log. Lines
/// are queued whole and written without ever blocking, so that a reader who stops reading
/// cannot stop the decoder (or SIGTERM); while the queue is full, new lines are dropped and
/// counted. A failed write is an OutputFailure; a regular file is then cut back to its last
/// whole line, so the record never ends in half a line.
class LineOutput {
 public:
  static constexpr size_t kQueueLimit = 256 * 1024;
  /// Room beyond the limit that only warnings may take: they are what a record is read for,
  /// and rare, unless a flood of bad bytes makes them as common as commands.
  static constexpr size_t kWarningReserve = 64 * 1024;

  /// Writes to `fd`, which the caller has made non-blocking where that matters; `name` is for
  /// messages ("the record /tmp/r.jsonl"). Takes ownership of `fd` when `owned`.
  LineOutput(int fd, std::string name, bool owned);
  ~LineOutput();
  LineOutput(const LineOutput&) = delete;
  LineOutput& operator=(const LineOutput&) = delete;

  /// Queues `line` and a line end, or drops it when the queue has no room for it.
  void push(std::string_view line, bool warning = false);
  /// Writes as much of the queue as the destination takes now.
  void flush();
  /// Waits up to `milliseconds` for the destination to take the rest of the queue; returns how
  /// many whole lines it did not take.
  size_t drain(int milliseconds);

  int descriptor() const { return fd_; }
  bool pending() const { return !queue_.empty(); }
  /// What to warn of about dropped lines, once each: that lines are being dropped, when the
  /// first is; how many were, when the reader has taken the whole queue. Empty when there is
  /// nothing new.
  std::string dropReport();
  /// Lines dropped and not yet counted in a report.
  size_t droppedLines() const { return dropped_; }
  const std::string& name() const { return name_; }

 private:
  void write();
  [[noreturn]] void fail(int error);

  int fd_;
  std::string name_;
  bool owned_;
  bool regular_ = false;
  off_t start_ = 0;     ///< where the first line went, in a regular file
  off_t written_ = 0;   ///< bytes written since then
  off_t wholeEnd_ = 0;  ///< bytes written up to the end of the last whole line
  std::string queue_;
  bool blocked_ = false;       ///< the last write found no room; the next flush() tries again
  size_t dropped_ = 0;         ///< since the queue was last full
  bool dropReported_ = false;  ///< the first of them has been warned of
};

}  // namespace sim
