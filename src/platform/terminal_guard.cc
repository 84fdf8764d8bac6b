#include "platform/terminal_guard.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstring>
#include <exception>

namespace terminal_guard {
namespace {

struct GuardedSignal {
  int number;
  bool fault;  ///< raised by the failing instruction itself, which runs again on return
  /// The first such signal ends the desk as F10 does, so the layout gets its STOP (a dropped
  /// SSH connection must not leave the trains running); a second one ends it at once.
  bool quitsLikeF10;
};

// Raw mode turns Ctrl+C into a key, so SIGINT comes only from outside, as do TERM and HUP.
constexpr std::array<GuardedSignal, 8> kSignals = {{
    {SIGINT, false, true},
    {SIGTERM, false, true},
    {SIGHUP, false, true},
    {SIGQUIT, false, false},
    {SIGSEGV, true, false},
    {SIGBUS, true, false},
    {SIGFPE, true, false},
    {SIGILL, true, false},
}};

enum QuitRequest : sig_atomic_t { kNone, kPending, kDelivered };
volatile sig_atomic_t gQuitRequest = kNone;

// Everything a handler touches is prepared beforehand: a signal handler may only call
// async-signal-safe functions, tcsetattr and write among them.
int gFd = -1;
termios gSavedModes{};
bool gHaveModes = false;
char gLeaveSequence[256];
size_t gLeaveLength = 0;
volatile sig_atomic_t gArmed = 0;
std::array<struct sigaction, kSignals.size()> gPreviousActions{};
std::array<bool, kSignals.size()> gInstalled{};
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

void OnSignal(int number) {
  for (size_t i = 0; i < kSignals.size(); ++i) {
    if (kSignals[i].number != number) continue;
    if (kSignals[i].quitsLikeF10 && gQuitRequest == kNone && gArmed) {
      gQuitRequest = kPending;
      return;
    }
    RestoreTerminal();
    // The previous handler (the default, or a sanitizer's) gets the signal next: a fault comes
    // back by itself when the instruction runs again, any other signal is sent once more.
    sigaction(number, &gPreviousActions[i], nullptr);
    if (!kSignals[i].fault) raise(number);
    return;
  }
}

void OnTerminate() {
  RestoreTerminal();
  if (gPreviousTerminate) gPreviousTerminate();
  std::abort();
}

}  // namespace

void Install(int fd) {
  gFd = fd;
  gHaveModes = tcgetattr(fd, &gSavedModes) == 0;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < kSignals.size(); ++i) {
    // A signal the caller chose to ignore (nohup) stays ignored.
    sigaction(kSignals[i].number, nullptr, &gPreviousActions[i]);
    gInstalled[i] = gPreviousActions[i].sa_handler != SIG_IGN;
    if (gInstalled[i]) sigaction(kSignals[i].number, &action, nullptr);
  }
  gPreviousTerminate = std::set_terminate(OnTerminate);
}

void Arm(const std::string& leaveSequence) {
  gLeaveLength = std::min(leaveSequence.size(), sizeof gLeaveSequence);
  std::memcpy(gLeaveSequence, leaveSequence.data(), gLeaveLength);
  gArmed = 1;
}

bool TakeQuitRequest() {
  if (gQuitRequest != kPending) return false;
  gQuitRequest = kDelivered;
  return true;
}

bool QuitRequested() {
  return gQuitRequest == kPending;
}

void Disarm() {
  gArmed = 0;
  for (size_t i = 0; i < kSignals.size(); ++i) {
    if (gInstalled[i]) sigaction(kSignals[i].number, &gPreviousActions[i], nullptr);
  }
  std::set_terminate(gPreviousTerminate);
}

}  // namespace terminal_guard
