// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/device_link.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace sim {

namespace {

// Lock files that vanish or change under the taking (their simulators ending) are tried again
// this often before the taking gives up.
constexpr int kLockAttempts = 100;

[[noreturn]] void Fail(const std::string& what, int errorNumber) {
  throw std::runtime_error(what + ": " + std::strerror(errorNumber));
}

std::string LinkTarget(const std::string& path) {
  char target[4096];
  const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
  return n < 0 ? std::string() : std::string(target, static_cast<size_t>(n));
}

// Beside `path`, so that the rename stays within one file system.
std::string TemporaryName(const std::string& path) {
  static std::mt19937 random(std::random_device{}());
  return path + ".stellpult-sim-" + std::to_string(getpid()) + "-" + std::to_string(random());
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The lock file's lines: the device its simulator linked to, and that simulator's process.
std::string LockText(int fd) {
  char text[4200];
  const ssize_t n = pread(fd, text, sizeof text - 1, 0);
  return n <= 0 ? std::string() : std::string(text, static_cast<size_t>(n));
}

std::string LockLine(const std::string& text, size_t index) {
  size_t begin = 0;
  for (size_t i = 0; i < index; ++i) {
    begin = text.find('\n', begin);
    if (begin == std::string::npos) return {};
    ++begin;
  }
  const size_t end = text.find('\n', begin);
  return end == std::string::npos ? std::string() : text.substr(begin, end - begin);
}

struct TakenLock {
  int fd = -1;
  std::string leftDevice;  ///< the device a killed simulator's lock names; empty for a new lock
};

[[noreturn]] void RefuseRunning(const std::string& path, int fd) {
  const std::string pid = LockLine(LockText(fd), 1);
  close(fd);
  throw std::runtime_error(path + " is the link of a stellpult-sim that is running" +
                           (pid.empty() ? std::string() : " (process " + pid + ")") +
                           "; not replaced");
}

// Locks PATH.lock, made here or left by a simulator that is gone. Not followed where it is a
// symbolic link: nothing else is ever written through that name.
TakenLock TakeLock(const std::string& path) {
  const std::string lockPath = DeviceLink::LockPath(path);
  constexpr int kFlags = O_RDWR | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
  for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
    bool made = true;
    int fd = open(lockPath.c_str(), kFlags | O_CREAT | O_EXCL, 0644);
    if (fd < 0 && errno == EEXIST) {
      made = false;
      fd = open(lockPath.c_str(), kFlags);
      if (fd < 0 && errno == ENOENT) continue;
    }
    if (fd < 0) Fail(lockPath, errno);
    struct stat held {};
    if (fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
      close(fd);
      throw std::runtime_error(lockPath + " is no lock file of stellpult-sim; not used");
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EWOULDBLOCK) RefuseRunning(path, fd);
      const int error = errno;
      close(fd);
      Fail(lockPath, error);
    }
    // Its simulator may have removed it at its end between the open and the lock.
    struct stat named {};
    if (lstat(lockPath.c_str(), &named) == 0 && SameFile(named, held)) {
      return {fd, made ? std::string() : LockLine(LockText(fd), 0)};
    }
    close(fd);
  }
  throw std::runtime_error(lockPath + ": taken and given up by others all the time; try again");
}

// A link a killed simulator left names the device its lock names, whoever has that number now;
// one without a lock left (an earlier version's) is stale once its pseudo-terminal is gone.
bool LeftBehind(const std::string& path, const std::string& leftDevice) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return false;
  const std::string target = LinkTarget(path);
  if (!leftDevice.empty() && target == leftDevice) return true;
  return target.starts_with("/dev/pts/") && access(target.c_str(), F_OK) != 0;
}

// A new link put in place by rename, so the name never points nowhere for a moment. Its
// temporary name is one that nobody has (symlink never replaces), so nothing else is touched.
void ReplaceLink(const std::string& path, const std::string& device) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string fresh = TemporaryName(path);
    if (symlink(device.c_str(), fresh.c_str()) != 0) {
      if (errno == EEXIST) continue;
      Fail(path, errno);
    }
    if (rename(fresh.c_str(), path.c_str()) != 0) {
      const int error = errno;
      unlink(fresh.c_str());
      Fail(path, error);
    }
    return;
  }
  throw std::runtime_error(path + ": no free temporary name beside it");
}

void MakeLink(const std::string& path, const std::string& device, const std::string& leftDevice) {
  if (symlink(device.c_str(), path.c_str()) == 0) return;
  if (errno != EEXIST) Fail(path, errno);
  if (!LeftBehind(path, leftDevice))
    throw std::runtime_error(path + " exists already; not replaced");
  ReplaceLink(path, device);
}

// Written before the link is made: a simulator killed right after it leaves a lock that names
// it. Should the note fail, the link works all the same; only a start after a kill may then
// find the old link taken by another device and refuse it.
void NoteInLock(int fd, const std::string& device) {
  const std::string text = device + "\n" + std::to_string(getpid()) + "\n";
  if (ftruncate(fd, 0) == 0) {
    [[maybe_unused]] const ssize_t n = pwrite(fd, text.data(), text.size(), 0);
  }
}

}  // namespace

DeviceLink::DeviceLink(std::string path, std::string device)
    : path_(std::move(path)), device_(std::move(device)) {
  if (path_.empty()) return;
  TakenLock lock = TakeLock(path_);
  lock_ = lock.fd;
  try {
    NoteInLock(lock_, device_);
    MakeLink(path_, device_, lock.leftDevice);
  } catch (...) {
    // Whatever stands at PATH is no simulator's link of its own: the lock has nothing to say.
    unlink(LockPath(path_).c_str());
    close(lock_);
    throw;
  }
}

DeviceLink::~DeviceLink() {
  if (lock_ < 0) return;
  if (LinkTarget(path_) == device_) unlink(path_.c_str());
  // Removed while it is held, so that a simulator starting now takes a new one.
  unlink(LockPath(path_).c_str());
  close(lock_);
}

}  // namespace sim
