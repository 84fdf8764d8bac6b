// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/state_file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/path_parts.h"

namespace {

// Loads a state file together with its device and inode, or returns a phrase such as "is a
// folder..." that reads on from the file's name. The path is examined first by name, then compared
// with the reserved files, and the opened descriptor is examined again, since the name may have
// come to mean another file in between. A missing file in an existing folder counts as success
// without text.
constexpr std::string_view kGiveAnother =
    "; give the name of a state file of the desk's, or of one it is to make";

std::optional<std::string> WhatItIs(const struct stat& file, size_t mostBytes) {
  if (S_ISLNK(file.st_mode)) return "is a symbolic link; give the file it points to";
  if (S_ISDIR(file.st_mode)) return "is a folder; give the name of a file in it";
  if (S_ISFIFO(file.st_mode)) return "is a FIFO" + std::string(kGiveAnother);
  if (!S_ISREG(file.st_mode)) {
    return "is a device or socket, not a regular file" + std::string(kGiveAnother);
  }
  // A size of exactly `mostBytes` passes; the message rounds down to whole KiB, so 1536 bytes
  // would read as 1.
  if (static_cast<size_t>(file.st_size) > mostBytes) {
    return std::string("is larger than a state file can be (") + std::to_string(mostBytes / 1024) +
           " KiB), so it is none" + std::string(kGiveAnother);
  }
  return std::nullopt;
}

}  // namespace

std::variant<StateFileOnDisk, std::string> ReadStateFileFromDisk(
    const std::string& path, const std::vector<ReservedFile>& reserved, size_t mostBytes) {
  struct stat file {};
  if (lstat(path.c_str(), &file) != 0) {
    // ENOENT also comes when the folder is missing, hence the second look below.
    if (errno != ENOENT) return "cannot be examined: " + std::string(std::strerror(errno));
    struct stat folder {};
    if (stat(FolderOf(path).c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode)) {
      return "cannot be made: its folder '" + FolderOf(path) +
             "' does not exist; make the folder first, or give a file in another";
    }
    return StateFileOnDisk{};
  }
  for (const ReservedFile& other : reserved) {
    struct stat theirs {};
    // Device and inode together tell the same file even under another path or a hard link.
    // Reserved files that do not exist cannot match.
    if (!other.path.empty() && stat(other.path.c_str(), &theirs) == 0 &&
        theirs.st_dev == file.st_dev && theirs.st_ino == file.st_ino) {
      return "is " + std::string(other.role) + "; give the state file a name of its own";
    }
  }
  if (std::optional<std::string> what = WhatItIs(file, mostBytes)) return *what;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return "cannot be read: " + std::string(std::strerror(errno));
  struct stat opened {};
  std::optional<std::string> what;
  if (fstat(fd, &opened) != 0) {
    what = "cannot be examined: " + std::string(std::strerror(errno));
  } else {
    what = WhatItIs(opened, mostBytes);
  }
  std::string text;
  char buffer[8192];
  while (!what) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) what = "cannot be read: " + std::string(std::strerror(errno));
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
    // The size checked before reading may be out of date; this stops at most one buffer past the
    // limit.
    if (text.size() > mostBytes) what = "grew larger than a state file can be while it was read";
  }
  ::close(fd);
  if (what) return *what;
  // The identity comes from the descriptor, so it belongs to the text read. An empty file gives an
  // empty text, not an absent one.
  return StateFileOnDisk{std::move(text), opened.st_dev, opened.st_ino};
}
