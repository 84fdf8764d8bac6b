// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal_session.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace {

// The child's answer through a pipe: its exit status would be lost to a parent that was started
// with SIGCHLD ignored.
struct Answer {
  char kind = 0;  ///< 0: no answer
  int errorNumber = 0;
};
constexpr char kNobodys = 'n';
constexpr char kSomebodys = 's';
constexpr char kFailed = 'f';

// Runs in the child, which shares the desk's memory until it ends (vfork: the question is asked
// once a second while the desk drives, and copies nothing of the desk): only system calls, on
// its own locals, and the end with _exit.
[[noreturn]] void AskAsSessionLeader(int fd, int answerFd) {
  Answer answer{kFailed, 0};
  if (setsid() < 0) {
    answer.errorNumber = errno;
  } else if (ioctl(fd, TIOCSCTTY, 0) == 0) {
    answer.kind = kNobodys;
  } else if (errno == EPERM) {
    // Refused so only for a terminal that another session has: this process leads a session
    // without a controlling terminal, and the descriptor is open for reading.
    answer.kind = kSomebodys;
  } else {
    answer.errorNumber = errno;
  }
  [[maybe_unused]] const ssize_t n = write(answerFd, &answer, sizeof answer);
  // Ending as a session leader gives the terminal up again; a pseudo-terminal is not hung up.
  _exit(0);
}

Answer ReadAnswer(int fd) {
  Answer answer{};
  for (;;) {
    const ssize_t n = read(fd, &answer, sizeof answer);
    if (n == sizeof answer) return answer;
    if (n < 0 && errno == EINTR) continue;
    return Answer{};  // the child ended without an answer
  }
}

}  // namespace

TerminalSession FindTerminalSession(int fd, int& errorNumber) {
  std::array<int, 2> pipeFds{};
  if (pipe2(pipeFds.data(), O_CLOEXEC) != 0) {
    errorNumber = errno;
    return TerminalSession::kUnknown;
  }
  // No signal reaches the child: the desk's handlers would act in it as in the desk (a quit
  // would write STOP on the line), and the terminal it holds for a moment could send one.
  sigset_t all{};
  sigset_t previous{};
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  // The desk waits, suspended, until the child has ended.
  const pid_t child = vfork();
  if (child == 0) AskAsSessionLeader(fd, pipeFds[1]);
  // The child's calls set the errno they share; only a failed vfork's is the desk's.
  const int forkError = child < 0 ? errno : 0;
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  close(pipeFds[1]);
  Answer answer{kFailed, forkError};
  if (child > 0) {
    answer = ReadAnswer(pipeFds[0]);
    // Waited for, so that the terminal is free again before the desk sets it up.
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  close(pipeFds[0]);
  if (answer.kind == kNobodys) return TerminalSession::kNone;
  if (answer.kind == kSomebodys) return TerminalSession::kHeld;
  errorNumber = answer.errorNumber != 0 ? answer.errorNumber : ECHILD;
  return TerminalSession::kUnknown;
}
