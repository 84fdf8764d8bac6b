// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/station_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "station/layout_checker.h"
#include "station/layout_reader.h"
#include "station/toml_parser.h"
#include "station/toml_syntax_error.h"

namespace {

/// A layout file is a few kilobytes; anything far larger is not one (and may be a device).
constexpr size_t kLargestFile = 1 << 20;

/// Why the file at hand cannot be a layout file, judged by what it is.
std::optional<std::string> NotARegularFile(const struct stat& file) {
  if (S_ISDIR(file.st_mode)) return "it is a directory";
  if (S_ISFIFO(file.st_mode)) return "it is a FIFO, not a regular file";
  if (!S_ISREG(file.st_mode)) return "it is a device or socket, not a regular file";
  return std::nullopt;
}

}  // namespace

LayoutLoad ParseLayout(std::string_view text) {
  toml::table root;
  try {
    root = toml::parse(text);
  } catch (const toml::parse_error& error) {
    const Place at = PlaceOf(error.source());
    LayoutLoad load;
    load.errors.push_back(SyntaxProblem(text, error.description(), at.line, at.column));
    return load;
  }
  return LayoutChecker(text).check(root);
}

LayoutLoad LoadLayoutFile(const std::string& path) {
  const auto unreadable = [](std::string why) {
    LayoutLoad load;
    load.errors.push_back({0, 0, "cannot read the layout file: " + std::move(why)});
    return load;
  };
  // Looked at before it is opened, so that a device named by mistake is not opened at all, and
  // again once open, in case something else was put in its place meanwhile.
  struct stat before {};
  if (stat(path.c_str(), &before) == 0) {
    if (const std::optional<std::string> why = NotARegularFile(before)) return unreadable(*why);
  }
  // O_NONBLOCK: a FIFO would otherwise hold the open until something writes into it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return unreadable(std::strerror(errno));
  const auto closeFile = [fd] { ::close(fd); };
  struct stat opened {};
  if (fstat(fd, &opened) != 0) {
    const std::string why = std::string("it cannot be examined: ") + std::strerror(errno);
    closeFile();
    return unreadable(why);
  }
  if (const std::optional<std::string> why = NotARegularFile(opened)) {
    closeFile();
    return unreadable(*why);
  }
  std::string text;
  char buffer[1 << 16];
  while (text.size() <= kLargestFile) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const std::string why = std::strerror(errno);
      closeFile();
      return unreadable(why);
    }
    if (got == 0) break;
    text.append(buffer, static_cast<size_t>(got));
  }
  closeFile();
  if (text.size() > kLargestFile) {
    return unreadable("it is larger than 1 MiB, and a layout file has a few kilobytes");
  }
  return ParseLayout(text);
}
