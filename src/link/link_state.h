// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "link/unsent_echoes.h"
#include "link/unsent_tail.h"

struct LinkState {
  /// Offset of the next command monitor slot: 0, 4, ..., 68.
  int16_t monitorColumn = 0;
  /// Bytes echoed on the monitor so far; tells a reader of the ring where the newest byte is.
  /// Only tests read it.
  uint64_t bytesEchoed = 0;
  /// The echoes still shown of bytes that have not reached the line.
  UnsentEchoes unsentEchoes;
  /// The configuration the channel was last opened with; the channel is reopened with it when
  /// the line comes back.
  std::string openConfiguration;
  /// True once the channel has been opened: from then on a device that cannot be opened has
  /// gone away (unplugged), and the desk waits for it.
  bool openedOnce = false;
  /// Set while the desk ends (F10, a quit signal, the error end): each write gets one more
  /// attempt, all of them done by `quitDeadline` (steady clock), and nothing is retried.
  bool quitting = false;
  double quitDeadline = std::numeric_limits<double>::infinity();
  /// Why the last write while quitting did not reach the line; empty when it did.
  std::string undelivered;
  /// Time-outs and lost lines so far: a reset that saw one keeps the halt in force.
  uint64_t lineFaults = 0;
  /// What a write that timed out or lost the line left unsent, while it is being repeated.
  UnsentTail unsentTail;
};
