// SPDX-License-Identifier: GPL-3.0-or-later
// What the desk's once-a-second question costs whether a session has taken its pseudo-terminal
// line: processor time of the desk and of the short-lived process that asks, per question.
// The desk's own idle figure (desk_timing) counts only the desk's process, so this one says
// what the asking process adds. One figure a line, "name: value unit".
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/terminal_session.h"

namespace {

double CpuSeconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

int main(int argc, char** argv) {
  const int questions = argc > 1 ? std::atoi(argv[1]) : 2000;
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return 1;
  const int follower = open(ptsname(master), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (follower < 0) return 1;
  const double selfBefore = CpuSeconds(RUSAGE_SELF);
  const double childrenBefore = CpuSeconds(RUSAGE_CHILDREN);
  int errorNumber = 0;
  for (int i = 0; i < questions; ++i) {
    if (FindTerminalSession(follower, errorNumber) != TerminalSession::kNone) return 1;
  }
  const double self = (CpuSeconds(RUSAGE_SELF) - selfBefore) / questions;
  const double children = (CpuSeconds(RUSAGE_CHILDREN) - childrenBefore) / questions;
  std::printf("session_probe.cpu_each.desk: %.1f us\n", self * 1e6);
  std::printf("session_probe.cpu_each.asker: %.1f us\n", children * 1e6);
  // Asked once a second while the desk idles on a pseudo-terminal line.
  std::printf("idle.cpu.session_probe: %.4f %% of a core\n", (self + children) * 100);
  return 0;
}
