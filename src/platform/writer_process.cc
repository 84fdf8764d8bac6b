// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/writer_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace {

// Room for a few thousand lines while the file is slow; the kernel may allow less.
constexpr int kPipeBytes = 1 << 20;

// The writer shares the desk's terminal and process group until it leaves them: what the
// terminal sends the desk (Ctrl+C, Ctrl+Z, the hang-up) is not its business, and a full disk
// or a file size limit shows as a failed write.
constexpr std::array kWriterIgnores = {SIGINT,  SIGQUIT, SIGTSTP,  SIGTTIN, SIGTTOU, SIGHUP,
                                       SIGPIPE, SIGXFSZ, SIGWINCH, SIGUSR1, SIGUSR2, SIGALRM};

void CloseAllBut(std::vector<int> keep) {
  std::sort(keep.begin(), keep.end());
  unsigned first = 0;
  for (const int fd : keep) {
    if (fd < 0) continue;
    if (static_cast<unsigned>(fd) > first) close_range(first, static_cast<unsigned>(fd) - 1, 0);
    first = static_cast<unsigned>(fd) + 1;
  }
  close_range(first, ~0U, 0);
}

[[noreturn]] void BeTheWriter(const char* name, int input, int report, std::vector<int> keep,
                              const std::function<void(int, int)>& job) {
  for (const int signal : kWriterIgnores) ::signal(signal, SIG_IGN);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // Out of the terminal's session: no signal of the terminal reaches it, and it never holds the
  // terminal, the line or any other file of the desk's.
  setsid();
  prctl(PR_SET_NAME, name);
  keep.push_back(input);
  keep.push_back(report);
  CloseAllBut(std::move(keep));
  job(input, report);
  _exit(0);
}

}  // namespace

std::variant<WriterProcess, std::string> StartWriterProcess(
    const char* name, const std::vector<int>& keep,
    const std::function<void(int input, int report)>& job) {
  int lines[2];
  int report[2];
  if (pipe2(lines, O_CLOEXEC) != 0) {
    return std::string("no writer process: ") + std::strerror(errno);
  }
  if (pipe2(report, O_CLOEXEC) != 0) {
    const int error = errno;
    ::close(lines[0]);
    ::close(lines[1]);
    return std::string("no writer process: ") + std::strerror(error);
  }
  const pid_t writer = fork();
  if (writer == 0) BeTheWriter(name, lines[0], report[1], keep, job);
  const int error = errno;
  ::close(lines[0]);
  ::close(report[1]);
  if (writer < 0) {
    ::close(lines[1]);
    ::close(report[0]);
    return std::string("no writer process: ") + std::strerror(error);
  }
  fcntl(lines[1], F_SETPIPE_SZ, kPipeBytes);
  fcntl(lines[1], F_SETFL, fcntl(lines[1], F_GETFL) | O_NONBLOCK);
  // A writer that is gone makes the write fail, which is handled where it happens.
  signal(SIGPIPE, SIG_IGN);
  return WriterProcess{lines[1], report[0], writer};
}
