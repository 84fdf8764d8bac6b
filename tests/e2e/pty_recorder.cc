// SPDX-License-Identifier: GPL-3.0-or-later
// pty_recorder OUTPUT [--cooked]
//
// Stands in for the command interface in end-to-end tests. Opens a pseudo-terminal pair and
// prints the path of its slave side on stdout (one line), to be handed to the desk as its
// interface device. The slave side is raw, as the simulator's is, or with --cooked left in the
// modes a new pseudo-terminal has, as a bridge such as socat without raw leaves it. Then
// appends every byte that arrives on the master side to OUTPUT as one decimal value per line,
// until it is killed. It keeps the slave side open itself, so the desk may close and reopen the
// channel without the line hanging up.
//
// SIGUSR1 makes it stall: it stops reading, as an interface that holds CTS down does, until
// SIGUSR2 lets it read again.

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

volatile sig_atomic_t stalled = 0;

void Stall(int) {
  stalled = 1;
}
void Resume(int) {
  stalled = 0;
}

// Without SA_RESTART, so that a read waiting for bytes returns at once when the reader stalls.
void OnSignal(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

int Fail(const char* what) {
  std::fprintf(stderr, "pty_recorder: %s: %s\n", what, std::strerror(errno));
  return 1;
}

bool WriteAll(int fd, const std::string& text) {
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const bool cooked = argc == 3 && std::string(argv[2]) == "--cooked";
  if (argc != 2 && !cooked) {
    std::fprintf(stderr, "usage: pty_recorder OUTPUT [--cooked]\n");
    return 2;
  }
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return Fail("posix_openpt");
  const char* slavePath = ptsname(master);
  if (slavePath == nullptr) return Fail("ptsname");
  const int slave = open(slavePath, O_RDWR | O_NOCTTY);
  if (slave < 0) return Fail(slavePath);
  termios raw{};
  if (tcgetattr(slave, &raw) != 0) return Fail("tcgetattr");
  cfmakeraw(&raw);
  if (!cooked && tcsetattr(slave, TCSANOW, &raw) != 0) return Fail("tcsetattr");
  const int output = open(argv[1], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (output < 0) return Fail(argv[1]);

  OnSignal(SIGUSR1, Stall);
  OnSignal(SIGUSR2, Resume);
  std::printf("%s\n", slavePath);
  std::fflush(stdout);

  for (;;) {
    if (stalled) {
      usleep(10000);
      continue;
    }
    unsigned char buffer[256];
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Fail("reading the line");
    std::string lines;
    for (ssize_t i = 0; i < n; ++i) lines += std::to_string(buffer[i]) + "\n";
    if (!WriteAll(output, lines)) return Fail(argv[1]);
  }
}
