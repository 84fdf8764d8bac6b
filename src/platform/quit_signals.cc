#include "platform/quit_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>

namespace quit_signals {
namespace {

constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};
std::array<int, 2> gPipe = {-1, -1};
volatile sig_atomic_t gRequested = 0;
std::array<bool, kSignals.size()> gIgnored{};
bool gChecked = false;

void OnSignal(int) {
  gRequested = 1;
  const char byte = 1;
  // Async-signal-safe; a full pipe already says enough.
  [[maybe_unused]] const ssize_t n = write(gPipe[1], &byte, 1);
}

}  // namespace

void Install() {
  if (gPipe[0] < 0 && pipe2(gPipe.data(), O_CLOEXEC | O_NONBLOCK) != 0) gPipe = {-1, -1};
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < kSignals.size(); ++i) {
    if (!gChecked) {
      struct sigaction previous {};
      sigaction(kSignals[i], nullptr, &previous);
      gIgnored[i] = previous.sa_handler == SIG_IGN;
    }
    if (!gIgnored[i]) sigaction(kSignals[i], &action, nullptr);
  }
  gChecked = true;
}

int Descriptor() {
  return gPipe[0];
}

bool Requested() {
  return gRequested != 0;
}

}  // namespace quit_signals
