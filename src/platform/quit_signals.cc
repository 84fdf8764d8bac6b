// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/quit_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <vector>

namespace quit_signals {
namespace {

// As signal(7) lists them with a default of ending the program; KILL and STOP cannot be
// caught, and the fault signals are terminal_guard's.
constexpr std::array<int, 13> kQuitSignals = {
    SIGTERM,   SIGINT,  SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2,   SIGALRM,
    SIGVTALRM, SIGPROF, SIGXCPU, SIGIO,   SIGPWR,  SIGSTKFLT,
};
constexpr std::array<int, 5> kIgnoredSignals = {SIGTSTP, SIGTTIN, SIGTTOU, SIGPIPE, SIGXFSZ};

std::array<int, 2> gPipe = {-1, -1};
volatile sig_atomic_t gFirstSignal = 0;
bool gInstalled = false;

void OnSignal(int number) {
  RequestFromHandler(number);
}

// The real-time signals are counted at run time: the C library keeps the first few for itself.
std::vector<int> QuitSignals() {
  std::vector<int> signals(kQuitSignals.begin(), kQuitSignals.end());
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) signals.push_back(number);
  return signals;
}

}  // namespace

void RequestFromHandler(int signal) {
  const int saved = errno;
  if (gFirstSignal == 0) gFirstSignal = signal;
  const char byte = 1;
  // A full pipe already says enough.
  [[maybe_unused]] const ssize_t n = write(gPipe[1], &byte, 1);
  errno = saved;
}

void Install() {
  if (gInstalled) return;
  gInstalled = true;
  if (pipe2(gPipe.data(), O_CLOEXEC | O_NONBLOCK) != 0) gPipe = {-1, -1};
  struct sigaction action {};
  action.sa_handler = OnSignal;
  action.sa_flags = SA_RESTART;
  sigfillset(&action.sa_mask);
  for (int number : QuitSignals()) {
    struct sigaction previous {};
    sigaction(number, nullptr, &previous);
    if (previous.sa_handler != SIG_IGN) sigaction(number, &action, nullptr);
  }
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  for (int number : kIgnoredSignals) sigaction(number, &ignore, nullptr);
}

int Descriptor() {
  return gPipe[0];
}

bool Requested() {
  return gFirstSignal != 0;
}

}  // namespace quit_signals
