// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "core/state_sink.h"

/// Where the writer process puts the state file, and which file it may replace.
struct StateFileTarget {
  std::string path;
  /// The lock file, open; the claim on byte 0 is the desk's (StateClaim).
  int lockFd = -1;
  /// The file as the desk read it at start-up; nothing when it did not exist.
  std::optional<std::pair<dev_t, ino_t>> existing;
};

/// The desk's end of the state file: hands each new text through a pipe to a writer process of
/// its own (the trace's design, writer_process.h), never waiting. The writer replaces the file
/// whole with each newest text it has: a temporary file beside it, flushed to the disk, renamed
/// over the old one, the folder flushed. It renames only while its desk holds the claim
/// (state_claim.h), and never over a file that is not the one the desk read or it wrote last.
class StateWriter : public StateSink {
 public:
  /// Starts the writer process; call it before any thread is started or the terminal set up.
  /// Returns why no writer could be started, as an English sentence.
  static std::variant<std::unique_ptr<StateWriter>, std::string> Start(StateFileTarget target);

  ~StateWriter() override;
  StateWriter(const StateWriter&) = delete;
  StateWriter& operator=(const StateWriter&) = delete;

  void replace(std::string text) override;
  void retry() override;
  std::optional<StateTrouble> failure() override;

  /// Hands on the last text and waits, until `deadline` on the steady clock at most, for the
  /// writer to have written it. Returns what standard error is to say: a failure not told yet,
  /// or that the last state may not be in the file; empty when all is well.
  std::string finish(double deadline);

  pid_t writerProcess() const { return writer_; }

 private:
  StateWriter(int pipe, int report, pid_t writer, std::string path);

  /// Puts what waits into the pipe, as far as it takes it.
  void pump();
  /// Reads what the writer has said so far, without waiting; false once it has closed its end.
  bool listen();

  int pipe_;
  int report_;
  pid_t writer_;
  std::string path_;
  /// The newest text not yet begun on the pipe.
  std::optional<std::string> latest_;
  /// The rest of a frame the pipe took only part of.
  std::string pending_;
  bool gone_ = false;
  bool finished_ = false;
  std::string heard_;
  /// The writer's first failure, and whether the desk has been told of it.
  std::optional<StateTrouble> failure_;
  bool told_ = false;
  bool done_ = false;
};

/// The writer process's whole job, also for the tests: first removes the temporary files that
/// an earlier writer of `target.path` left beside it (killed, or the power gone, before its
/// rename), then reads frames from `input` and replaces `target.path` with the newest text each
/// time, renaming only while process `desk` holds the claim; says its first failure on `report` as
/// "failed <reason>\n" (or "removed\n" for a file removed meanwhile, which it writes again), and
/// "done\n" when the desk's last text is written at its end.
void CopyStateFrames(int input, int report, const StateFileTarget& target, pid_t desk);

/// One frame of the pipe: "S<length>\n<text>" for a text, "F\n" for the desk's end.
std::string EncodeStateFrame(const std::string& text);
inline constexpr std::string_view kStateFinishFrame = "F\n";
