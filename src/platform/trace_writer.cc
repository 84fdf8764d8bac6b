// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/trace_writer.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "core/record_line.h"

struct TraceWriter::Shared {
  struct Entry {
    double t = 0;
    std::string line;
    /// Lines dropped right after this one because the queue was full.
    uint64_t droppedAfter = 0;
  };

  Shared(std::unique_ptr<TraceOutput> out, size_t lines)
      : output(std::move(out)), capacity(std::max<size_t>(lines, 1)) {}

  // Runs on the writer thread.
  void run();
  bool writeNote(uint64_t lines, double t);

  const std::unique_ptr<TraceOutput> output;
  const size_t capacity;

  std::mutex mutex;
  std::condition_variable wake;      // a line is queued, or the writer is to stop
  std::condition_variable finished;  // the writer has stopped
  std::deque<Entry> queue;
  bool stopping = false;
  bool done = false;
  bool closed = false;
  uint64_t lost = 0;
};

bool TraceWriter::Shared::writeNote(uint64_t lines, double t) {
  const std::string note = RecordLine(t, kTraceDecimals)
                               .text("event", "trace-lost")
                               .number("lines", static_cast<int64_t>(lines))
                               .finish();
  return output->writeWhole(note + "\n");
}

void TraceWriter::Shared::run() {
  // Lost since the last note; the note stands where the lines are missing and bears the time
  // of the line before the gap.
  uint64_t unreported = 0;
  double gapTime = 0;
  for (;;) {
    Entry entry;
    {
      std::unique_lock lock(mutex);
      wake.wait(lock, [&] { return !queue.empty() || stopping; });
      if (queue.empty()) break;
      entry = std::move(queue.front());
      queue.pop_front();
    }
    if (unreported > 0 && writeNote(unreported, gapTime)) unreported = 0;
    if (!output->writeWhole(entry.line + "\n")) {
      ++unreported;
      std::lock_guard lock(mutex);
      ++lost;
    }
    unreported += entry.droppedAfter;
    gapTime = entry.t;
  }
  if (unreported > 0) writeNote(unreported, gapTime);
  std::lock_guard lock(mutex);
  done = true;
  finished.notify_all();
}

TraceWriter::TraceWriter(std::unique_ptr<TraceOutput> output, size_t queueLines)
    : shared_(std::make_shared<Shared>(std::move(output), queueLines)) {
  // The thread holds the shared state itself, so a thread left stuck in a write at the end
  // never outlives what it uses.
  std::thread([shared = shared_] { shared->run(); }).detach();
}

TraceWriter::~TraceWriter() {
  close(0);
}

void TraceWriter::writeLine(double t, std::string line) {
  std::lock_guard lock(shared_->mutex);
  if (shared_->closed) return;
  if (shared_->queue.size() >= shared_->capacity) {
    // A full queue is never empty, so the gap has a line before it.
    ++shared_->queue.back().droppedAfter;
    ++shared_->lost;
    return;
  }
  shared_->queue.push_back({t, std::move(line)});
  shared_->wake.notify_one();
}

void TraceWriter::close(double patienceSeconds) {
  std::unique_lock lock(shared_->mutex);
  shared_->closed = true;
  shared_->stopping = true;
  shared_->wake.notify_one();
  shared_->finished.wait_for(lock, std::chrono::duration<double>(patienceSeconds),
                             [&] { return shared_->done; });
}

uint64_t TraceWriter::linesLost() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->lost;
}
