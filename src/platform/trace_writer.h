// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "core/trace_sink.h"
#include "platform/trace_frame.h"
#include "platform/trace_output.h"

/// The desk's end of the trace: hands each line through a pipe to a writer process of its
/// own, and writes that pipe without ever waiting, so that no file can hold back the desk or
/// its end: a thread stuck in a write the kernel holds (a frozen filesystem) would keep the
/// whole program alive, a process of its own does not. A line that finds the pipe full (a stuck
/// or slow medium) or the writer gone is dropped and counted; the count goes with the next line
/// that fits, so the writer can note the gap where it is.
class TraceWriter : public TraceSink {
 public:
  /// Starts the writer process on `output`, which from then on is the writer's alone. `name`
  /// names the trace in what finish() says. It forks: call it before any thread is started or
  /// the terminal set up. Returns why no writer could be started, as an English sentence.
  static std::variant<std::unique_ptr<TraceWriter>, std::string> Start(
      std::unique_ptr<TraceOutput> output, std::string name);

  /// Lets go of the pipe without waiting; the writer ends once it has written what it holds.
  ~TraceWriter() override;
  TraceWriter(const TraceWriter&) = delete;
  TraceWriter& operator=(const TraceWriter&) = delete;

  /// Puts the line into the pipe, or drops it; never waits. Lines after finish are ignored.
  void writeLine(double t, std::string line) override;

  /// Closes the pipe and waits, until `deadline` on the steady clock at most, for the writer to
  /// say what it lost. Returns what standard error is to say about the trace: which lines were
  /// never written and why, or that the trace may be incomplete when the writer did not answer
  /// in time; empty for a whole trace.
  std::string finish(double deadline);

  pid_t writerProcess() const { return writer_; }

 private:
  TraceWriter(int pipe, int report, pid_t writer, std::string name);

  /// Writes what is left of a frame the pipe took only part of; true once nothing is left.
  bool flushPending();
  /// Puts a frame that carries `lines` lines into the pipe, whole or in part (the rest then
  /// waits in `pending_`); false when the pipe took none of it.
  bool put(const std::string& frame, uint64_t lines);
  bool awaitRoom(double deadline) const;
  /// The writer's report, or nothing when it ended without one (`writerEnded`) or did not
  /// answer before `deadline`.
  std::optional<TraceWriterReport> awaitReport(double deadline, bool& writerEnded);
  std::string note(const std::optional<TraceWriterReport>& report, bool writerEnded,
                   uint64_t unheard) const;

  int pipe_;
  int report_;
  pid_t writer_;
  std::string name_;
  bool finished_ = false;
  /// The pipe is broken: the writer is gone.
  bool gone_ = false;
  /// Dropped since the last frame the pipe took whole.
  uint64_t dropped_ = 0;
  /// Dropped for lack of room in the pipe, ever.
  uint64_t fellBehind_ = 0;
  /// The rest of a frame the pipe took only part of, and the lines it carries.
  std::string pending_;
  uint64_t pendingLines_ = 0;
};
