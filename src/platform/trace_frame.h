// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// One trace line on its way through the pipe from the desk to the writer process, as
/// "<t> <dropped> <line>\n": `dropped` counts the lines the desk could not put into the pipe
/// just before this one. A frame with an empty line carries only that count.
struct TraceFrame {
  double t = 0;
  uint64_t droppedBefore = 0;
  std::string line;
};

std::string EncodeTraceFrame(double t, uint64_t droppedBefore, std::string_view line);

/// Cuts the bytes read from the pipe into frames; a frame cut in two by a read waits for the
/// rest. What does not parse is taken as a line of its own, so nothing handed over is lost.
class TraceFrameReader {
 public:
  void add(std::string_view bytes) { buffer_.append(bytes); }
  std::optional<TraceFrame> next();

 private:
  std::string buffer_;
  size_t start_ = 0;
};

/// What the writer process could not put into the file, told back to the desk at its end.
struct TraceWriterReport {
  /// Lines that never reached the file: dropped by the desk, or a failed write.
  uint64_t notWritten = 0;
  /// Lines written after the file had been removed: they went with it.
  uint64_t afterRemoval = 0;
  /// The errno of the last failed write; 0 when none failed.
  int lastError = 0;
  bool operator==(const TraceWriterReport&) const = default;
};

/// One line: "<notWritten> <afterRemoval> <lastError>\n".
std::string EncodeTraceReport(const TraceWriterReport& report);
std::optional<TraceWriterReport> DecodeTraceReport(std::string_view text);
