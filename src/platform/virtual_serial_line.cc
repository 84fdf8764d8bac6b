// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/virtual_serial_line.h"

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace {

// Opens a pseudo-terminal pair, sets up its device side and reads what arrives at the master side.
// The device can be opened only after the master is granted and unlocked, and readAvailable relies
// on the master being non-blocking. Fail reads errno, so it must directly follow the call that
// failed.
[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

void SetLikeTheInterfaceLine(int fd) {
  termios modes{};
  if (tcgetattr(fd, &modes) != 0) Fail("tcgetattr");
  cfmakeraw(&modes);
  cfsetispeed(&modes, B2400);
  cfsetospeed(&modes, B2400);
  // CSIZE masks all the character size bits, so they are cleared before CS8 is set.
  modes.c_cflag &= ~(CSIZE | PARENB);
  modes.c_cflag |= CS8 | CSTOPB | CREAD | CLOCAL;
  if (tcsetattr(fd, TCSANOW, &modes) != 0) Fail("tcsetattr");
}

}  // namespace

VirtualSerialLine::VirtualSerialLine() {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0) Fail("posix_openpt");
  if (grantpt(master_) != 0 || unlockpt(master_) != 0) Fail("unlockpt");
  char path[256];
  if (ptsname_r(master_, path, sizeof path) != 0) Fail("ptsname");
  devicePath_ = path;
  device_ = open(path, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (device_ < 0) Fail(devicePath_);
  SetLikeTheInterfaceLine(device_);
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

VirtualSerialLine::~VirtualSerialLine() {
  if (device_ >= 0) close(device_);
  if (master_ >= 0) close(master_);
}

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
    // Nothing more is waiting, which is the normal end: what was read so far is returned. A read
    // of 0 or another error throws instead.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    Fail("reading the line");
  }
  bytes.resize(got);
  return bytes;
}
