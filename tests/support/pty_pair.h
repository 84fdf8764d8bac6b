// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <string>

/// A pseudo-terminal pair of its own for one case: the desk's side is the follower, the test
/// holds the other side, as the simulator or a bridge does.
class PtyPair {
 public:
  PtyPair() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0)
      follower_ = ptsname(master_);
  }
  ~PtyPair() { closeMaster(); }
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  const std::string& follower() const { return follower_; }
  int master() const { return master_; }
  /// The other side goes, as when the simulator is killed: the follower hangs up.
  void closeMaster() {
    if (master_ >= 0) close(master_);
    master_ = -1;
  }
  // The master shares the follower's modes, so nothing opens the follower for this.
  termios modes() const {
    termios modes{};
    tcgetattr(master_, &modes);
    return modes;
  }
  bool setModes(const termios& modes) const { return tcsetattr(master_, TCSANOW, &modes) == 0; }
  // What the follower's side has written, as far as it is there now.
  std::string written() const {
    std::string bytes;
    char buffer[256];
    for (ssize_t n; (n = read(master_, buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
    return bytes;
  }

 private:
  int master_ = -1;
  std::string follower_;
};

inline bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && cfgetispeed(&a) == cfgetispeed(&b) &&
         cfgetospeed(&a) == cfgetospeed(&b) && std::equal(a.c_cc, a.c_cc + NCCS, b.c_cc);
}

/// A session that has the pseudo-terminal as its terminal, as a shell in a terminal window or a
/// tmux pane has: a child leads a session of its own, opens the follower and, at once or when
/// told (`take`), takes it as its controlling terminal. It is killed and reaped at the end.
class SessionHolding {
 public:
  enum class When { kAtOnce, kWhenTold };

  explicit SessionHolding(const std::string& follower, When when = When::kAtOnce) {
    int ready[2];
    int go[2];
    if (pipe(ready) != 0) return;
    if (pipe(go) != 0) {
      close(ready[0]);
      close(ready[1]);
      return;
    }
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      close(go[1]);
      // Opened first, as a new pane opens its pseudo-terminal before its shell takes it.
      const int fd = setsid() < 0 ? -1 : open(follower.c_str(), O_RDWR | O_NOCTTY);
      char opened = fd >= 0;
      if (when == When::kWhenTold) {
        [[maybe_unused]] ssize_t n = write(ready[1], &opened, 1);
        char byte = 0;
        n = read(go[0], &byte, 1);
      }
      const char taken = fd >= 0 && ioctl(fd, TIOCSCTTY, 0) == 0;
      [[maybe_unused]] const ssize_t n = write(ready[1], &taken, 1);
      for (;;) pause();
    }
    close(ready[1]);
    close(go[0]);
    ready_ = ready[0];
    go_ = go[1];
    if (pid_ <= 0) return;
    char answer = 0;
    if (when == When::kAtOnce) {
      held_ = read(ready_, &answer, 1) == 1 && answer;
    } else {
      opened_ = read(ready_, &answer, 1) == 1 && answer;
    }
  }
  ~SessionHolding() {
    if (ready_ >= 0) close(ready_);
    if (go_ >= 0) close(go_);
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  SessionHolding(const SessionHolding&) = delete;
  SessionHolding& operator=(const SessionHolding&) = delete;

  /// For kWhenTold: the session opened the follower and waits.
  bool opened() const { return opened_; }
  /// The session takes the follower as its terminal now; true when it could.
  bool take() {
    const char byte = 1;
    char answer = 0;
    held_ = write(go_, &byte, 1) == 1 && read(ready_, &answer, 1) == 1 && answer;
    return held_;
  }
  bool held() const { return held_; }

 private:
  pid_t pid_ = -1;
  int ready_ = -1;
  int go_ = -1;
  bool opened_ = false;
  bool held_ = false;
};
