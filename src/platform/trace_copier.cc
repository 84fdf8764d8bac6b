// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/trace_copier.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "core/trace_sink.h"
#include "core/record_line.h"

namespace {

// Keeps two tallies of lost lines: `unreported_` goes back to zero once a note is written, while
// `report_.notWritten` only grows.
class Copier {
 public:
  explicit Copier(TraceOutput& output) : output_(output) {}

  void take(const TraceFrame& frame) {
    unreported_ += frame.droppedBefore;
    report_.notWritten += frame.droppedBefore;
    // Before the frame's own line, so that the note stands in the gap. If it fails the count
    // stays: 3 dropped, then note and line both failing, makes the next note say at least 4.
    if (unreported_ > 0 && writeNote()) unreported_ = 0;
    if (!frame.line.empty()) {
      if (write(frame.line + "\n")) {
        if (output_.removed()) ++report_.afterRemoval;
      } else {
        ++unreported_;
        ++report_.notWritten;
      }
    }
    // Set after the note, which thus still bears the previous frame's time.
    gapTime_ = frame.t;
  }

  TraceWriterReport finish() {
    if (unreported_ > 0) writeNote();
    return report_;
  }

 private:
  bool write(const std::string& text) {
    const int error = output_.writeWhole(text);
    // A later success leaves this in place for the report.
    if (error != 0) report_.lastError = error;
    return error == 0;
  }

  // The note stands where the lines are missing and bears the time of the line before it.
  bool writeNote() {
    const std::string note = RecordLine(gapTime_, kTraceDecimals)
                                 .text("event", "trace-lost")
                                 .number("lines", static_cast<int64_t>(unreported_))
                                 .finish();
    return write(note + "\n");
  }

  TraceOutput& output_;
  TraceWriterReport report_;
  uint64_t unreported_ = 0;
  double gapTime_ = 0;
};

}  // namespace

TraceWriterReport CopyTraceFrames(int input, TraceOutput& output) {
  Copier copier(output);
  TraceFrameReader reader;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(input, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // End of input and a read error both end here, and `finish` still runs.
    if (n <= 0) break;
    reader.add({buffer, static_cast<size_t>(n)});
    while (auto frame = reader.next()) copier.take(*frame);
  }
  return copier.finish();
}
