// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/trace_sink.h"

/// Where a trace writer puts its lines: a file, or a fake in tests.
class TraceOutput {
 public:
  virtual ~TraceOutput() = default;
  /// Writes `text` whole, or leaves nothing of it behind and returns false (a full disk).
  /// May block for as long as the medium does.
  virtual bool writeWhole(std::string_view text) = 0;
};

/// Hands trace lines to a thread of its own that writes them one by one, so that the desk never
/// waits for the medium. The queue between them is bounded: a line that does not fit is
/// dropped, and so is a line whose write fails (a full disk). Each run of lost lines is told by
/// one {"event": "trace-lost", "lines": N} line where they are missing, as soon as a write goes
/// through again, or at the end. The thread knows nothing of the desk but the lines it is given.
class TraceWriter : public TraceSink {
 public:
  static constexpr size_t kDefaultQueueLines = 4096;

  explicit TraceWriter(std::unique_ptr<TraceOutput> output, size_t queueLines = kDefaultQueueLines);
  /// Same as close(0).
  ~TraceWriter() override;
  TraceWriter(const TraceWriter&) = delete;
  TraceWriter& operator=(const TraceWriter&) = delete;

  /// Queues the line and returns at once.
  void writeLine(double t, std::string line) override;

  /// Lets the thread write what is queued, for at most `patienceSeconds`, and stops it. A
  /// thread stuck in a write after that is left to the end of the program. Lines written
  /// after close are dropped uncounted.
  void close(double patienceSeconds);

  /// Lines dropped or failed so far, reported or not.
  uint64_t linesLost() const;

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};
