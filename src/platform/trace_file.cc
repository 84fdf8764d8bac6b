// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/trace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

namespace {

// Two device nodes with different inodes can lead to one device, so character devices are compared
// by device number. Other files are compared by file system and inode, which also matches hard
// links.
bool SameFile(const struct stat& a, const struct stat& b) {
  if (S_ISCHR(a.st_mode) && S_ISCHR(b.st_mode)) return a.st_rdev == b.st_rdev;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool IsOwnTerminal(const struct stat& file) {
  if (!S_ISCHR(file.st_mode)) return false;
  if (file.st_rdev == makedev(5, 0)) return true;  // /dev/tty, whichever terminal is ours
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    struct stat own {};
    if (isatty(fd) && fstat(fd, &own) == 0 && SameFile(file, own)) return true;
  }
  return false;
}

// Returns the words that follow "it" in Refusal, or nothing for a usable file. The reserved files
// come first, so that a serial port is named by its role and not just as a device.
std::optional<std::string> Unusable(const struct stat& file,
                                    const std::vector<ReservedFile>& reserved) {
  for (const ReservedFile& other : reserved) {
    struct stat theirs {};
    if (!other.path.empty() && stat(other.path.c_str(), &theirs) == 0 && SameFile(file, theirs)) {
      return "is " + std::string(other.role);
    }
  }
  if (IsOwnTerminal(file)) return "is the terminal";
  if (S_ISDIR(file.st_mode)) return "is a directory";
  if (S_ISFIFO(file.st_mode)) return "is a FIFO";
  if (!S_ISREG(file.st_mode)) return "is a device or socket, not a regular file";
  return std::nullopt;
}

std::string Refusal(const std::string& path, const std::string& why) {
  return "cannot write the trace to '" + path + "': " + why;
}

}  // namespace

std::variant<std::unique_ptr<TraceWriter>, std::string> OpenTraceFile(
    const std::string& path, const std::vector<ReservedFile>& reserved) {
  struct stat before {};
  const bool existed = stat(path.c_str(), &before) == 0;
  if (existed) {
    if (auto why = Unusable(before, reserved)) return Refusal(path, "it " + *why);
  }
  // O_NONBLOCK: a FIFO put in its place meanwhile makes the open fail instead of waiting.
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
  if (fd < 0) return "cannot open the trace file '" + path + "': " + std::strerror(errno);
  struct stat opened {};
  std::optional<std::string> why;
  if (fstat(fd, &opened) != 0) {
    why = std::string("it cannot be examined: ") + std::strerror(errno);
  } else {
    why = Unusable(opened, reserved);
    if (why) why = "it " + *why;
  }
  if (why) {
    ::close(fd);
    // Made by this open only to be refused (the path of a state file still to be made, say):
    // left there, it would be in the way of what the path was meant for.
    struct stat now {};
    if (!existed && lstat(path.c_str(), &now) == 0 && SameFile(now, opened) && now.st_size == 0) {
      ::unlink(path.c_str());
    }
    return Refusal(path, *why);
  }
  auto started = TraceWriter::Start(std::make_unique<AppendedFile>(fd), path);
  if (const auto* failure = std::get_if<std::string>(&started)) return Refusal(path, *failure);
  return started;
}
