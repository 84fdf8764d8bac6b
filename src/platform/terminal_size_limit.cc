// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal_size_limit.h"

#include <sys/ioctl.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace terminal_size_limit {
namespace {

// One of LINES and COLUMNS: what the user had, and whether the desk has put its own in place.
class SizeVariable {
 public:
  explicit SizeVariable(const char* name) : name_(name) {
    if (const char* value = std::getenv(name)) original_ = value;
  }

  void limit(int reported) {
    if (reported > kLargestExtent) {
      if (!replaced_) setenv(name_, std::to_string(kLargestExtent).c_str(), 1);
      replaced_ = true;
    } else if (replaced_) {
      if (original_) {
        setenv(name_, original_->c_str(), 1);
      } else {
        unsetenv(name_);
      }
      replaced_ = false;
    }
  }

 private:
  const char* name_;
  std::optional<std::string> original_;
  bool replaced_ = false;
};

}  // namespace

void Apply(int fd) {
  static SizeVariable lines("LINES");
  static SizeVariable columns("COLUMNS");
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0) return;
  lines.limit(size.ws_row);
  columns.limit(size.ws_col);
}

}  // namespace terminal_size_limit
