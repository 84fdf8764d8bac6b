#pragma once

#include <cstdint>
#include <string>

#include "link/unsent_tail.h"

struct LinkState {
  /// 0 until the first interface reset, then 1 (the lowest channel number not in use).
  int16_t interfaceChannel = 0;
  /// Offset of the next command monitor slot: 0, 4, ..., 68.
  int16_t monitorColumn = 0;
  /// Bytes echoed on the monitor so far; tells a reader of the ring where the newest byte is.
  /// Only tests read it.
  uint64_t bytesEchoed = 0;
  /// The configuration the channel was last opened with; the channel is reopened with it when
  /// the line comes back.
  std::string openConfiguration;
  /// True once the channel has been opened: from then on a device that cannot be opened has
  /// gone away (unplugged), and the desk waits for it.
  bool openedOnce = false;
  /// Set while F10 ends the desk: its STOP command is tried once, a time-out is not retried.
  bool quitting = false;
  /// What a write that timed out or lost the line left unsent, while it is being repeated.
  UnsentTail unsentTail;
};
