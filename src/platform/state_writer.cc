// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/state_writer.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/path_parts.h"
#include "platform/precise_wait.h"
#include "platform/state_claim.h"
#include "platform/writer_process.h"

namespace {

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

/// The start of the name of every temporary file the writers of `path` make beside it; a pid,
/// "-" and the attempt's number follow.
std::string TemporaryPrefix(const std::string& path) {
  return "." + NameOf(path) + ".new-";
}

bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

/// Whether `name` is a temporary file of `path`'s writers: the prefix, digits, "-", digits.
bool IsTemporaryOf(const std::string& path, std::string_view name) {
  const std::string prefix = TemporaryPrefix(path);
  if (!name.starts_with(prefix)) return false;
  name.remove_prefix(prefix.size());
  const size_t dash = name.find('-');
  return dash != std::string_view::npos && AllDigits(name.substr(0, dash)) &&
         AllDigits(name.substr(dash + 1));
}

/// Removes the temporary files of `path` that an earlier writer left beside it when it was
/// killed, or the power went, between making one and renaming it. Only regular files of the
/// writers' own pattern: anything else in the folder is not the desk's.
void RemoveLeftoverTemporaries(const std::string& path) {
  DIR* folder = opendir(FolderOf(path).c_str());
  if (folder == nullptr) return;
  const int fd = dirfd(folder);
  while (const dirent* entry = readdir(folder)) {
    struct stat file {};
    if (IsTemporaryOf(path, entry->d_name) &&
        fstatat(fd, entry->d_name, &file, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(file.st_mode)) {
      unlinkat(fd, entry->d_name, 0);
    }
  }
  closedir(folder);
}

/// Cuts what the pipe brings into the desk's texts and its end.
class FrameReader {
 public:
  void add(const char* bytes, size_t count) { buffer_.append(bytes, count); }

  /// Takes every whole frame: the newest text into `latest`, the end into `finishing`. False
  /// for bytes that are no frame, which only a fault of the desk could send.
  bool take(std::optional<std::string>& latest, bool& finishing) {
    for (;;) {
      if (buffer_.starts_with(kStateFinishFrame)) {
        finishing = true;
        buffer_.erase(0, kStateFinishFrame.size());
        continue;
      }
      const size_t end = buffer_.find('\n');
      if (end == std::string::npos) return buffer_.size() < 32;
      if (buffer_[0] != 'S') return false;
      size_t length = 0;
      try {
        length = std::stoul(buffer_.substr(1, end - 1));
      } catch (const std::exception&) {
        return false;
      }
      if (buffer_.size() < end + 1 + length) return true;
      latest = buffer_.substr(end + 1, length);
      buffer_.erase(0, end + 1 + length);
    }
  }

 private:
  std::string buffer_;
};

class StateCopier {
 public:
  StateCopier(int report, const StateFileTarget& target, pid_t desk)
      : report_(report), target_(target), desk_(desk), expected_(target.existing) {}

  /// Replaces the file with `text`, unless the writer has had to stop for good.
  void replace(const std::string& text) {
    if (!stopped_) stopped_ = !replaceOnce(text);
  }

  void say(std::string_view line) { WriteAll(report_, std::string(line) + "\n"); }

  /// While its desk holds the claim no other writer of the file is at work, bar one of a desk
  /// gone, which renames nothing and finds its temporary file gone without harm.
  void removeLeftovers() {
    if (BeginReplacement(target_.lockFd, desk_)) RemoveLeftoverTemporaries(target_.path);
    ReleaseReplacement(target_.lockFd);
  }

 private:
  /// False once the writer must stop for good.
  bool replaceOnce(const std::string& text) {
    const std::string temporary = FolderOf(target_.path) + "/" + TemporaryPrefix(target_.path) +
                                  std::to_string(getpid()) + std::string("-") +
                                  std::to_string(++attempts_);
    const int fd = ::open(temporary.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0666);
    if (fd < 0) return failed(std::strerror(errno));
    struct stat written {};
    const bool whole = WriteAll(fd, text) && fsync(fd) == 0 && fstat(fd, &written) == 0;
    const int error = errno;
    ::close(fd);
    if (!whole) {
      ::unlink(temporary.c_str());
      return failed(std::strerror(error));
    }
    const bool stillOurs = BeginReplacement(target_.lockFd, desk_);
    const bool keepGoing = stillOurs && renameOver(temporary, written);
    if (!stillOurs) ::unlink(temporary.c_str());
    ReleaseReplacement(target_.lockFd);
    return keepGoing;
  }

  // Under the replacement lock, with the claim checked: nobody else may replace the file now.
  bool renameOver(const std::string& temporary, const struct stat& written) {
    struct stat now {};
    if (lstat(target_.path.c_str(), &now) == 0) {
      if (!expected_ || now.st_dev != expected_->first || now.st_ino != expected_->second) {
        ::unlink(temporary.c_str());
        failed("it was replaced by a file the desk did not write, which it leaves alone");
        return false;
      }
    } else if (expected_) {
      if (!saidFailure_) say("removed");
      saidFailure_ = true;
    }
    if (::rename(temporary.c_str(), target_.path.c_str()) != 0) {
      const int error = errno;
      ::unlink(temporary.c_str());
      return failed(std::strerror(error));
    }
    expected_ = std::make_pair(written.st_dev, written.st_ino);
    // The rename itself is on the disk only once the folder is.
    const int folder = ::open(FolderOf(target_.path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
      fsync(folder);
      ::close(folder);
    }
    return true;
  }

  // Said once: the desk tells the operator the first failure; the writer goes on trying.
  bool failed(const std::string& reason) {
    if (!saidFailure_) say("failed " + reason);
    saidFailure_ = true;
    return true;
  }

  int report_;
  const StateFileTarget& target_;
  pid_t desk_;
  std::optional<std::pair<dev_t, ino_t>> expected_;
  uint64_t attempts_ = 0;
  bool saidFailure_ = false;
  bool stopped_ = false;
};

bool MoreWaiting(int input) {
  pollfd more{input, POLLIN, 0};
  return poll(&more, 1, 0) > 0 && (more.revents & POLLIN) != 0;
}

}  // namespace

std::string EncodeStateFrame(const std::string& text) {
  std::string frame = "S";
  frame += std::to_string(text.size());
  frame += '\n';
  frame += text;
  return frame;
}

void CopyStateFrames(int input, int report, const StateFileTarget& target, pid_t desk) {
  StateCopier copier(report, target, desk);
  copier.removeLeftovers();
  FrameReader reader;
  std::optional<std::string> latest;
  bool finishing = false;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(input, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    const bool ended = n <= 0;
    if (!ended) reader.add(buffer, static_cast<size_t>(n));
    if (!reader.take(latest, finishing)) return;
    // Only the newest text counts: what came meanwhile is read before the file is written.
    if (!ended && MoreWaiting(input)) continue;
    // A desk gone without its end is gone: what it sent last is not written after it.
    if (ended && !finishing) return;
    if (latest) copier.replace(*std::exchange(latest, std::nullopt));
    if (ended) {
      copier.say("done");
      return;
    }
  }
}

std::variant<std::unique_ptr<StateWriter>, std::string> StateWriter::Start(StateFileTarget target) {
  const pid_t desk = getpid();
  auto started = StartWriterProcess(
      "stellpult-state", {target.lockFd},
      [&target, desk](int input, int report) { CopyStateFrames(input, report, target, desk); });
  if (const auto* failure = std::get_if<std::string>(&started)) return *failure;
  const WriterProcess writer = std::get<WriterProcess>(started);
  fcntl(writer.report, F_SETFL, fcntl(writer.report, F_GETFL) | O_NONBLOCK);
  return std::unique_ptr<StateWriter>(
      new StateWriter(writer.pipe, writer.report, writer.pid, target.path));
}

StateWriter::StateWriter(int pipe, int report, pid_t writer, std::string path)
    : pipe_(pipe), report_(report), writer_(writer), path_(std::move(path)) {}

StateWriter::~StateWriter() {
  if (pipe_ >= 0) ::close(pipe_);
  if (report_ >= 0) ::close(report_);
}

void StateWriter::replace(std::string text) {
  if (finished_) return;
  latest_ = std::move(text);
  pump();
}

void StateWriter::retry() {
  if (!finished_) pump();
}

void StateWriter::pump() {
  while (!gone_) {
    if (pending_.empty()) {
      if (!latest_) return;
      pending_ = EncodeStateFrame(*std::exchange(latest_, std::nullopt));
    }
    const ssize_t n = ::write(pipe_, pending_.data(), pending_.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (errno != EAGAIN) gone_ = true;
      return;
    }
    pending_.erase(0, static_cast<size_t>(n));
  }
}

bool StateWriter::listen() {
  char buffer[512];
  bool open = true;
  for (;;) {
    const ssize_t n = ::read(report_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    open = n != 0;
    if (n <= 0) break;
    heard_.append(buffer, static_cast<size_t>(n));
  }
  for (size_t end; (end = heard_.find('\n')) != std::string::npos; heard_.erase(0, end + 1)) {
    const std::string line = heard_.substr(0, end);
    if (line == "done") done_ = true;
    if (failure_) continue;
    if (line.starts_with("failed ")) {
      failure_ = StateTrouble{"cannot write the state file '" + path_ + "': " + line.substr(7)};
    }
    if (line == "removed") {
      failure_ = StateTrouble{
          "the state file '" + path_ + "' was removed while the desk ran; it was written again",
          true};
    }
  }
  return open;
}

std::optional<StateTrouble> StateWriter::failure() {
  listen();
  if (gone_ && !failure_) {
    failure_ =
        StateTrouble{"cannot write the state file '" + path_ + "': its writer process ended"};
  }
  if (!failure_ || told_) return std::nullopt;
  told_ = true;
  return failure_;
}

std::string StateWriter::finish(double deadline) {
  if (finished_ || pipe_ < 0) return {};
  finished_ = true;
  // Here, and only here, the desk waits for the pipe, as long as the way out allows.
  for (;;) {
    pump();
    if (gone_ || (pending_.empty() && !latest_)) break;
    const auto timeout = precise_wait::TimeoutUntil(deadline, precise_wait::SteadyNow());
    pollfd room{pipe_, POLLOUT, 0};
    if (ppoll(&room, 1, timeout ? &*timeout : nullptr, nullptr) == 0) break;
  }
  const bool handedOver = !gone_ && pending_.empty() && !latest_ &&
                          ::write(pipe_, kStateFinishFrame.data(), kStateFinishFrame.size()) ==
                              static_cast<ssize_t>(kStateFinishFrame.size());
  ::close(pipe_);
  pipe_ = -1;
  while (handedOver && listen() && !done_) {
    const auto timeout = precise_wait::TimeoutUntil(deadline, precise_wait::SteadyNow());
    pollfd answer{report_, POLLIN, 0};
    const int ready = ppoll(&answer, 1, timeout ? &*timeout : nullptr, nullptr);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
  }
  waitpid(writer_, nullptr, WNOHANG);
  if (std::optional<StateTrouble> untold = failure()) return untold->said;
  if (!done_) {
    return "the state file '" + path_ +
           "' may lack the last states: its writer did not finish within the way out";
  }
  return {};
}
