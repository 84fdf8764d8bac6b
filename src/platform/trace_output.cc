// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/trace_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

// Writes whole texts to a descriptor it owns and closes, and after a failure truncates the file by
// the part that got in.
AppendedFile::~AppendedFile() {
  ::close(fd_);
}

int AppendedFile::writeWhole(std::string_view text) {
  size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd_, text.data() + written, text.size() - written);
    if (n > 0) {
      written += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      // A write that returns 0 sets no errno, so it is reported as a full disk.
      const int error = n < 0 ? errno : ENOSPC;
      cutAway(written);
      return error;
    }
  }
  return 0;
}

bool AppendedFile::removed() const {
  struct stat file {};
  return ::fstat(fd_, &file) == 0 && S_ISREG(file.st_mode) && file.st_nlink == 0;
}

void AppendedFile::cutAway(size_t written) {
  if (written == 0) return;
  // With 30 bytes written and the offset at 130, the file is cut to 100.
  const off_t end = ::lseek(fd_, 0, SEEK_CUR);
  if (end >= static_cast<off_t>(written)) {
    [[maybe_unused]] const int ignored = ::ftruncate(fd_, end - static_cast<off_t>(written));
  }
}
