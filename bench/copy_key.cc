// SPDX-License-Identifier: GPL-3.0-or-later
// copy_key LINE
//
// The baseline of the timing benchmark: the least a program can do between a key arriving on
// its terminal and a byte leaving on the line. It opens LINE as the desk opens its interface
// device, sends 96 96 once it is up (as the desk sends GO), then waits for keys on standard
// input and copies each key's first byte to the line. Ends on end of input.

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

int Fail(const char* what) {
  std::fprintf(stderr, "copy_key: %s: %s\n", what, std::strerror(errno));
  return 1;
}

bool MakeRaw(int fd) {
  termios modes{};
  if (tcgetattr(fd, &modes) != 0) return false;
  cfmakeraw(&modes);
  return tcsetattr(fd, TCSANOW, &modes) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: copy_key LINE\n");
    return 2;
  }
  const int line = open(argv[1], O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (line < 0) return Fail(argv[1]);
  if (!MakeRaw(line)) return Fail("line settings");
  if (isatty(STDIN_FILENO) && !MakeRaw(STDIN_FILENO)) return Fail("terminal settings");
  const unsigned char go[2] = {96, 96};
  if (write(line, go, sizeof go) != sizeof go) return Fail("writing the line");
  for (;;) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (ppoll(&input, 1, nullptr, nullptr) < 0) {
      if (errno == EINTR) continue;
      return Fail("waiting for a key");
    }
    unsigned char keys[64];
    const ssize_t n = read(STDIN_FILENO, keys, sizeof keys);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return 0;
    if (write(line, keys, 1) != 1) return Fail("writing the line");
  }
}
