// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <variant>

// One desk at a time keeps a state file: a record lock on byte 0 of the lock file beside it
// ("FILE.lock", which the desk creates and never writes). The kernel drops a record lock with
// the process that holds it, kill -9 included, so the claim dies with its desk, and the
// writer process, which does not inherit it, cannot keep it alive. Byte 1 is taken around each
// replacement of the file: the writer takes it, makes sure its desk still holds byte 0 and
// only then renames; a desk that has just claimed the file waits for byte 1 before it reads,
// so no writer of an earlier desk can replace the file behind it.

struct ClaimRefusal {
  int status;  ///< 68 for a file in use, 2 for a lock file that cannot be
  std::string reason;
};

/// The desk's claim on its state file; held until the process ends.
class StateClaim {
 public:
  /// Claims `stateFile`. A writer of an earlier desk that is still replacing the file is
  /// waited for, `patienceSeconds` at most.
  static std::variant<StateClaim, ClaimRefusal> Take(const std::string& stateFile,
                                                     double patienceSeconds);

  StateClaim(StateClaim&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  StateClaim& operator=(StateClaim&&) = delete;
  StateClaim(const StateClaim&) = delete;
  /// Closing the lock file ends the claim.
  ~StateClaim();

  /// The lock file, for the writer process.
  int descriptor() const { return fd_; }

 private:
  explicit StateClaim(int fd) : fd_(fd) {}
  int fd_;
};

/// The lock file of `stateFile`.
std::string LockFileOf(const std::string& stateFile);

/// For the writer process: takes byte 1 of the lock file `lockFd` (waiting for it) and says
/// whether process `desk` still holds byte 0; release with ReleaseReplacement.
bool BeginReplacement(int lockFd, pid_t desk);
void ReleaseReplacement(int lockFd);
