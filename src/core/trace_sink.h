// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

/// Places after the second in the trace's times: the desk's steps are a few microseconds apart.
inline constexpr int kTraceDecimals = 6;

/// Where the desk's trace lines go. The desk hands each line over and goes on at once: a sink
/// never waits for the disk, so a slow or stuck medium cannot hold back a command.
class TraceSink {
 public:
  virtual ~TraceSink() = default;
  /// One finished record line without its line end; `t` is the line's time, for a note the
  /// sink may have to write beside it.
  virtual void writeLine(double t, std::string line) = 0;
};
