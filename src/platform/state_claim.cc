// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/state_claim.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/precise_wait.h"

namespace {

// Guards a state file with fcntl record locks on two separate bytes of a lock file. Take tries
// byte 0 once, then waits a limited time for byte 1 and lets that go again, so the object it
// returns keeps byte 0 alone. The writer's side brackets each replacement with BeginReplacement
// and ReleaseReplacement, which work on byte 1 and only look at byte 0.
constexpr off_t kClaimByte = 0;
constexpr off_t kReplacementByte = 1;

struct flock Range(short type, off_t byte) {
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = byte;
  // A length of 0 would reach to the end of the file and make byte 0 cover byte 1 too. Locks may
  // lie past the end, so an empty file will do.
  range.l_len = 1;
  return range;
}

bool TryLock(int fd, off_t byte) {
  struct flock range = Range(F_WRLCK, byte);
  return fcntl(fd, F_SETLK, &range) == 0;
}

void Unlock(int fd, off_t byte) {
  struct flock range = Range(F_UNLCK, byte);
  fcntl(fd, F_SETLK, &range);
}

/// The process that holds `byte`, or nothing when it is free.
std::optional<pid_t> Holder(int fd, off_t byte) {
  struct flock range = Range(F_WRLCK, byte);
  // F_GETLK reports only locks that conflict with the caller's, so a process never finds itself as
  // the holder.
  if (fcntl(fd, F_GETLK, &range) != 0 || range.l_type == F_UNLCK) return std::nullopt;
  return range.l_pid;
}

bool AwaitByte(int fd, off_t byte, double patienceSeconds) {
  const double end = precise_wait::SteadyNow() + patienceSeconds;
  while (!TryLock(fd, byte)) {
    // These two errors mean that another process holds the byte; waiting would not cure others.
    // The time is checked after a try, so a patience of 0 still tries once.
    if (errno != EAGAIN && errno != EACCES) return false;
    if (precise_wait::SteadyNow() >= end) return false;
    const timespec pause{0, 10'000'000};
    nanosleep(&pause, nullptr);
  }
  return true;
}

ClaimRefusal InUse(const std::string& stateFile, std::optional<pid_t> holder) {
  std::string reason = "'" + stateFile + "' is in use by another desk";
  if (holder) reason += std::string(" (process ") + std::to_string(*holder) + ")";
  reason += "; end that desk first, or give this one a state file of its own";
  return {68, reason};
}

}  // namespace

std::string LockFileOf(const std::string& stateFile) {
  return stateFile + ".lock";
}

std::variant<StateClaim, ClaimRefusal> StateClaim::Take(const std::string& stateFile,
                                                        double patienceSeconds) {
  const std::string lockFile = LockFileOf(stateFile);
  // O_NONBLOCK: a FIFO in its place makes the open return instead of waiting.
  const int fd = ::open(lockFile.c_str(),
                        O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0644);
  if (fd < 0) {
    return ClaimRefusal{2, "cannot make the lock file '" + lockFile + "' beside '" + stateFile +
                               "': " + std::strerror(errno)};
  }
  struct stat file {};
  if (fstat(fd, &file) != 0 || !S_ISREG(file.st_mode)) {
    ::close(fd);
    return ClaimRefusal{2, "'" + lockFile +
                               "' is not a regular file, so it cannot be the lock of '" +
                               stateFile + "'; remove it or give another state file"};
  }
  if (!TryLock(fd, kClaimByte)) {
    // Saved first, because Holder and close may change errno.
    const int error = errno;
    const std::optional<pid_t> holder = Holder(fd, kClaimByte);
    ::close(fd);
    if (error == EAGAIN || error == EACCES) return InUse(stateFile, holder);
    return ClaimRefusal{2, "cannot lock '" + lockFile + "': " + std::strerror(error)};
  }
  if (!AwaitByte(fd, kReplacementByte, patienceSeconds)) {
    ::close(fd);
    return ClaimRefusal{68, "the writer of an earlier desk is still replacing '" + stateFile +
                                "' (its disk does not answer); try again once it has"};
  }
  // Kept any longer, byte 1 would block this desk's own writer in BeginReplacement.
  Unlock(fd, kReplacementByte);
  return StateClaim(fd);
}

StateClaim::~StateClaim() {
  // Closing any descriptor of the lock file drops all record locks this process has on it, so the
  // desk must not open and close that file elsewhere meanwhile.
  if (fd_ >= 0) ::close(fd_);
}

bool BeginReplacement(int lockFd, pid_t desk) {
  struct flock range = Range(F_WRLCK, kReplacementByte);
  while (fcntl(lockFd, F_SETLKW, &range) != 0) {
    if (errno != EINTR) return false;
  }
  // Asked only once byte 1 is held. A false answer here leaves byte 1 locked, so the caller must
  // release it either way.
  return Holder(lockFd, kClaimByte) == desk;
}

void ReleaseReplacement(int lockFd) {
  Unlock(lockFd, kReplacementByte);
}
