// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/line_output.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

namespace sim {

namespace {

// A regular file takes every write at once; a larger queue only waits for a pipe or terminal.
constexpr size_t kEagerWrite = 16 * 1024;

}  // namespace

LineOutput::LineOutput(int fd, std::string name, bool owned)
    : fd_(fd), name_(std::move(name)), owned_(owned) {
  struct stat info {};
  regular_ = fstat(fd_, &info) == 0 && S_ISREG(info.st_mode);
  if (regular_) start_ = std::max<off_t>(0, lseek(fd_, 0, SEEK_CUR));
}

LineOutput::~LineOutput() {
  if (owned_) close(fd_);
}

void LineOutput::push(std::string_view line, bool warning) {
  const size_t limit = warning ? kQueueLimit + kWarningReserve : kQueueLimit;
  if (queue_.size() + line.size() + 1 > limit) {
    ++dropped_;
    return;
  }
  queue_.append(line);
  queue_ += '\n';
  if (queue_.size() >= kEagerWrite && !blocked_) write();
}

void LineOutput::flush() {
  blocked_ = false;
  write();
}

void LineOutput::write() {
  size_t done = 0;
  while (done < queue_.size()) {
    const ssize_t n = ::write(fd_, queue_.data() + done, queue_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      blocked_ = true;
      break;
    }
    if (n < 0) fail(errno);
    const size_t count = static_cast<size_t>(n);
    const size_t lineEnd = queue_.rfind('\n', done + count - 1);
    if (lineEnd != std::string::npos && lineEnd >= done) {
      wholeEnd_ = written_ + static_cast<off_t>(lineEnd - done + 1);
    }
    written_ += static_cast<off_t>(count);
    done += count;
    // A file that takes only part of a write is full (or at its size limit): the next write
    // would report why.
  }
  queue_.erase(0, done);
}

size_t LineOutput::drain(int milliseconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  flush();
  while (pending()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd writable{fd_, POLLOUT, 0};
    if (poll(&writable, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
    flush();
  }
  return static_cast<size_t>(std::count(queue_.begin(), queue_.end(), '\n'));
}

std::string LineOutput::dropReport() {
  if (dropped_ == 0) return {};
  if (!dropReported_) {
    dropReported_ = true;
    return "lines for " + name_ + " are being dropped: its reader does not keep up";
  }
  // Only a reader that has caught up ends the loss: one that keeps up now and then would
  // otherwise turn every refill of the queue into two more warnings.
  if (!queue_.empty()) return {};
  dropReported_ = false;
  return std::to_string(std::exchange(dropped_, 0)) + " lines for " + name_ + " dropped";
}

void LineOutput::fail(int error) {
  // What has gone out of a line cut short is taken back, so a reader finds whole lines only.
  if (regular_ && wholeEnd_ < written_ && ftruncate(fd_, start_ + wholeEnd_) == 0) {
    written_ = wholeEnd_;
  }
  throw OutputFailure(1, "writing " + name_ + ": " + std::strerror(error));
}

}  // namespace sim
