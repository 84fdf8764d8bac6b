// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/trace_writer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/precise_wait.h"
#include "platform/trace_copier.h"
#include "platform/writer_process.h"

namespace {

// Carries trace lines to a forked writer process and collects its closing report. Start forks;
// writeLine then sends any unsent rest of a frame before a new one, and counts what the pipe
// refuses. finish sends what is still owed, closes the pipe, reads the report and lets note put
// the losses into words. The methods share pending_, dropped_ and gone_, and once finished_ is set
// no more lines are taken.
[[noreturn]] void BeTheWriter(int input, int report, TraceOutput& output) {
  const std::string text = EncodeTraceReport(CopyTraceFrames(input, output));
  [[maybe_unused]] const ssize_t ignored = ::write(report, text.data(), text.size());
  // Leaves without running the exit handlers or flushing the stdio buffers copied from the desk by
  // the fork.
  _exit(0);
}

std::string Lines(uint64_t count) {
  return std::to_string(count) + (count == 1 ? " line" : " lines");
}

}  // namespace

std::variant<std::unique_ptr<TraceWriter>, std::string> TraceWriter::Start(
    std::unique_ptr<TraceOutput> output, std::string name) {
  auto started =
      StartWriterProcess("stellpult-trace", {output->descriptor()},
                         [&output](int input, int report) { BeTheWriter(input, report, *output); });
  output.reset();  // the file is the writer's
  if (const auto* failure = std::get_if<std::string>(&started)) return *failure;
  const WriterProcess writer = std::get<WriterProcess>(started);
  return std::unique_ptr<TraceWriter>(
      new TraceWriter(writer.pipe, writer.report, writer.pid, std::move(name)));
}

TraceWriter::TraceWriter(int pipe, int report, pid_t writer, std::string name)
    : pipe_(pipe), report_(report), writer_(writer), name_(std::move(name)) {}

TraceWriter::~TraceWriter() {
  if (pipe_ >= 0) ::close(pipe_);
  if (report_ >= 0) ::close(report_);
}

void TraceWriter::writeLine(double t, std::string line) {
  if (finished_) return;
  // The old rest goes first, or the new frame would land in the middle of the cut one. With 3
  // lines dropped before, the frame says 3 but carries 4: those three and its own.
  if (flushPending() && put(EncodeTraceFrame(t, dropped_, line), dropped_ + 1)) {
    dropped_ = 0;
    return;
  }
  ++dropped_;
  // Lines lost to a writer that is gone are left out, since note gives this count as falling
  // behind.
  if (!gone_) ++fellBehind_;
}

bool TraceWriter::put(const std::string& frame, uint64_t lines) {
  ssize_t n;
  do {
    n = ::write(pipe_, frame.data(), frame.size());
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    // EAGAIN only means a full pipe, so the next line may try again; other errors end all further
    // writing.
    if (errno != EAGAIN) gone_ = true;
    return false;
  }
  // Only a frame longer than the pipe's atomic size can be taken in part.
  if (static_cast<size_t>(n) < frame.size()) {
    // Still counts as taken: the caller clears dropped_, and pendingLines_ answers for those lines
    // until the rest is through.
    pending_ = frame.substr(static_cast<size_t>(n));
    pendingLines_ = lines;
  }
  return true;
}

bool TraceWriter::flushPending() {
  if (gone_) return false;
  while (!pending_.empty()) {
    const ssize_t n = ::write(pipe_, pending_.data(), pending_.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (errno != EAGAIN) gone_ = true;
      return false;
    }
    pending_.erase(0, static_cast<size_t>(n));
  }
  // Cleared only when the whole rest is in; until then all lines of the cut frame count as unsent.
  pendingLines_ = 0;
  return true;
}

bool TraceWriter::awaitRoom(double deadline) const {
  const auto timeout = precise_wait::TimeoutUntil(deadline, precise_wait::SteadyNow());
  // A zero timeout ends the wait even if the pipe has room, so finish cannot loop past its
  // deadline.
  if (timeout && timeout->tv_sec == 0 && timeout->tv_nsec == 0) return false;
  pollfd room{pipe_, POLLOUT, 0};
  const int ready = ppoll(&room, 1, timeout ? &*timeout : nullptr, nullptr);
  // An interrupted wait also returns true: the caller tries its write again and comes back if the
  // pipe is still full. A broken pipe wakes the poll too, and the next write then sets gone_.
  return ready > 0 || (ready < 0 && errno == EINTR);
}

std::optional<TraceWriterReport> TraceWriter::awaitReport(double deadline, bool& writerEnded) {
  std::string text;
  writerEnded = false;
  for (;;) {
    // The report may arrive in pieces; its newline marks it complete.
    if (!text.empty() && text.back() == '\n') return DecodeTraceReport(text);
    const auto timeout = precise_wait::TimeoutUntil(deadline, precise_wait::SteadyNow());
    pollfd answer{report_, POLLIN, 0};
    const int ready = ppoll(&answer, 1, timeout ? &*timeout : nullptr, nullptr);
    if (ready < 0 && errno == EINTR) continue;
    // writerEnded stays false here, which lets note tell a late writer from one that ended.
    if (ready <= 0) return std::nullopt;
    char buffer[256];
    const ssize_t n = ::read(report_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // End of input before the newline: the writer closed its end without a whole report.
    if (n <= 0) {
      writerEnded = true;
      return std::nullopt;
    }
    text.append(buffer, static_cast<size_t>(n));
  }
}

std::string TraceWriter::finish(double deadline) {
  if (finished_) return {};
  finished_ = true;
  // Owed to the writer: the rest of a line cut in two, and the count of the last lines dropped
  // for its note at the end. Here, and only here, the desk waits for room, as long as the end
  // allows.
  while (!gone_ && (!pending_.empty() || dropped_ > 0)) {
    // An empty line makes a frame that carries only the count. If the pipe takes just part of it,
    // the loop goes on with the rest.
    if (pending_.empty() && put(EncodeTraceFrame(0, dropped_, ""), dropped_)) {
      dropped_ = 0;
      continue;
    }
    if (!pending_.empty() && flushPending()) continue;
    if (gone_ || !awaitRoom(deadline)) break;
  }
  ::close(pipe_);
  // Closing gives the writer its end of input, so it has to come before the wait for the report;
  // -1 keeps the destructor from closing the descriptor again.
  pipe_ = -1;
  // 2 lines dropped and a cut frame carrying 4 make 6.
  const uint64_t unheard = dropped_ + pendingLines_;
  bool writerEnded = false;
  const std::optional<TraceWriterReport> report = awaitReport(deadline, writerEnded);
  // Reaps a writer that has already ended, without waiting for one stuck in a write.
  waitpid(writer_, nullptr, WNOHANG);
  return note(report, writerEnded || gone_, unheard);
}

std::string TraceWriter::note(const std::optional<TraceWriterReport>& report, bool writerEnded,
                              uint64_t unheard) const {
  const std::string trace = "trace '" + name_ + "'";
  if (!report) {
    std::string text =
        trace + " may be incomplete: " +
        (writerEnded ? "its writer ended early" : "its writer did not finish within the way out");
    if (unheard > 0) text += "; " + Lines(unheard) + " not written";
    return text;
  }
  const uint64_t lost = report->notWritten + report->afterRemoval + unheard;
  if (lost == 0) return {};
  std::vector<std::string> reasons;
  if (fellBehind_ > 0) reasons.emplace_back("the writer fell behind");
  if (report->lastError != 0) reasons.emplace_back(std::strerror(report->lastError));
  if (report->afterRemoval > 0) reasons.emplace_back("the file was removed while the desk ran");
  std::string text = trace + ": " + Lines(lost) + " not written";
  for (size_t i = 0; i < reasons.size(); ++i) text += (i == 0 ? ": " : "; ") + reasons[i];
  return text;
}
