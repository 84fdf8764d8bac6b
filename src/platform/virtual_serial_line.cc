// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/virtual_serial_line.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <stdexcept>

namespace {

[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

// cfmakeraw comes first because it rewrites the character size and parity itself. CSIZE is a mask
// of several bits and has to be cleared before CS8 is set; CSTOPB gives the second stop bit, and
// CLOCAL ignores the modem lines.
void SetLikeTheInterfaceLine(int fd) {
  termios modes{};
  if (tcgetattr(fd, &modes) != 0) Fail("tcgetattr");
  cfmakeraw(&modes);
  cfsetispeed(&modes, B2400);
  cfsetospeed(&modes, B2400);
  modes.c_cflag &= ~(CSIZE | PARENB);
  modes.c_cflag |= CS8 | CSTOPB | CREAD | CLOCAL;
  if (tcsetattr(fd, TCSANOW, &modes) != 0) Fail("tcsetattr");
}

// Gives an empty string when `path` is missing or is no link. readlink adds no terminating zero,
// so the length comes from its return value.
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

}  // namespace

VirtualSerialLine::VirtualSerialLine() {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0) Fail("posix_openpt");
  // The device side cannot be opened until the pair is granted and unlocked, so this precedes the
  // open below.
  if (grantpt(master_) != 0 || unlockpt(master_) != 0) Fail("unlockpt");
  char path[256];
  if (ptsname_r(master_, path, sizeof path) != 0) Fail("ptsname");
  devicePath_ = path;
  device_ = open(path, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (device_ < 0) Fail(devicePath_);
  SetLikeTheInterfaceLine(device_);
  // Without O_NONBLOCK, readAvailable would hang once the waiting bytes are used up instead of
  // seeing EAGAIN.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

VirtualSerialLine::~VirtualSerialLine() {
  if (device_ >= 0) close(device_);
  if (master_ >= 0) close(master_);
}

// Reads until `most` bytes are in or nothing is waiting, then shrinks the buffer to what came.
// With 10 bytes waiting and `most` at 4096, the first read takes 10, the next reports EAGAIN, and
// 10 bytes are returned.
std::vector<uint8_t> VirtualSerialLine::readAvailable(size_t most) {
  std::vector<uint8_t> bytes(most);
  size_t got = 0;
  while (got < most) {
    const ssize_t n = read(master_, bytes.data() + got, most - got);
    if (n > 0) {
      got += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    Fail("reading the line");
  }
  bytes.resize(got);
  return bytes;
}

std::string MakeDeviceLink(const std::string& path, const std::string& device) {
  if (symlink(device.c_str(), path.c_str()) == 0) return {};
  if (errno != EEXIST) return path + ": " + std::strerror(errno);
  struct stat info {};
  const std::string old = LinkTarget(path);
  // All three must hold: the path is itself a link (lstat does not follow it), it points below
  // /dev/pts/, and that target no longer exists. A link to a live pseudo-terminal is therefore
  // kept.
  const bool stale = lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode) &&
                     old.starts_with("/dev/pts/") && access(old.c_str(), F_OK) != 0;
  if (!stale) return path + " exists already; not replaced";
  // A new link put in place by rename, so the name never points nowhere for a moment. Its
  // temporary name is one that nobody has (symlink never replaces), so nothing else is touched.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string fresh = TemporaryName(path);
    if (symlink(device.c_str(), fresh.c_str()) != 0) {
      if (errno == EEXIST) continue;
      return path + ": " + std::strerror(errno);
    }
    if (rename(fresh.c_str(), path.c_str()) != 0) {
      // The text is built before the unlink, which may change errno.
      const std::string error = path + ": " + std::strerror(errno);
      unlink(fresh.c_str());
      return error;
    }
    return {};
  }
  return path + ": no free temporary name beside it";
}

// Compares the link's text with `device`, so a link that has since been pointed at another device
// stays.
void RemoveDeviceLink(const std::string& path, const std::string& device) {
  if (LinkTarget(path) == device) unlink(path.c_str());
}
