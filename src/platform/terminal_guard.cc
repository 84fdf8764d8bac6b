// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal_guard.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstring>
#include <exception>

#include "platform/line_last_words.h"
#include "platform/quit_signals.h"

namespace terminal_guard {
namespace {

// Raised by a failing instruction, by abort, or sent by another process.
constexpr std::array<int, 7> kFaultSignals = {SIGSEGV, SIGBUS,  SIGFPE, SIGILL,
                                              SIGABRT, SIGTRAP, SIGSYS};

// Big enough for the handler's few calls also where the stack itself overflowed.
constexpr size_t kAlternateStackSize = 64 * 1024;
alignas(16) char gAlternateStack[kAlternateStackSize];

// Everything a handler touches is prepared beforehand: a signal handler may only call
// async-signal-safe functions, tcsetattr and write among them.
int gFd = -1;
pid_t gPid = 0;
termios gSavedModes{};
bool gHaveModes = false;
char gLeaveSequence[256];
size_t gLeaveLength = 0;
volatile sig_atomic_t gArmed = 0;
volatile sig_atomic_t gQuitTaken = 0;
std::array<struct sigaction, kFaultSignals.size()> gPreviousActions{};
bool gInstalled = false;
std::terminate_handler gPreviousTerminate = nullptr;

void RestoreTerminal() {
  if (!gArmed) return;
  gArmed = 0;
  if (gHaveModes) tcsetattr(gFd, TCSANOW, &gSavedModes);
  size_t written = 0;
  while (written < gLeaveLength) {
    const ssize_t n = write(gFd, gLeaveSequence + written, gLeaveLength - written);
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
}

// `kill` and `sigqueue` from another process give a code of 0 or below and their own pid;
// the desk's own raise and abort have its pid, a failing instruction a positive code.
bool SentFromOutside(const siginfo_t* info) {
  return info != nullptr && info->si_code <= 0 && info->si_pid != gPid;
}

void OnFault(int number, siginfo_t* info, void*) {
  if (SentFromOutside(info)) {
    quit_signals::RequestFromHandler(number);
    return;
  }
  line_last_words::Send();
  RestoreTerminal();
  // The previous handler (the default, or a sanitizer's) gets the signal next: a fault comes
  // back by itself when the instruction runs again, a raised signal is raised once more and
  // arrives as soon as this handler returns.
  for (size_t i = 0; i < kFaultSignals.size(); ++i) {
    if (kFaultSignals[i] == number) sigaction(number, &gPreviousActions[i], nullptr);
  }
  if (info == nullptr || info->si_code <= 0) raise(number);
}

void OnTerminate() {
  line_last_words::Send();
  RestoreTerminal();
  if (gPreviousTerminate) gPreviousTerminate();
  std::abort();
}

void UseAlternateStack() {
  stack_t stack{};
  stack.ss_sp = gAlternateStack;
  stack.ss_size = sizeof gAlternateStack;
  sigaltstack(&stack, nullptr);
}

}  // namespace

void Install(int fd) {
  gFd = fd;
  gPid = getpid();
  gHaveModes = tcgetattr(fd, &gSavedModes) == 0;
  quit_signals::Install();
  if (gInstalled) return;
  gInstalled = true;
  UseAlternateStack();
  struct sigaction action {};
  action.sa_sigaction = OnFault;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
  sigfillset(&action.sa_mask);
  for (size_t i = 0; i < kFaultSignals.size(); ++i) {
    sigaction(kFaultSignals[i], &action, &gPreviousActions[i]);
  }
  gPreviousTerminate = std::set_terminate(OnTerminate);
}

void Arm(const std::string& leaveSequence) {
  gLeaveLength = std::min(leaveSequence.size(), sizeof gLeaveSequence);
  std::memcpy(gLeaveSequence, leaveSequence.data(), gLeaveLength);
  gArmed = 1;
}

bool TakeQuitRequest() {
  if (!QuitRequested()) return false;
  gQuitTaken = 1;
  return true;
}

bool QuitRequested() {
  return quit_signals::Requested() && !gQuitTaken;
}

void Disarm() {
  gArmed = 0;
}

}  // namespace terminal_guard
