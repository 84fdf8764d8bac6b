// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// A pseudo-terminal pair standing in for the serial port of a command interface. The device
/// side is set as the interface's line would be (raw, 2400 baud, 8 data bits, no parity, 2 stop
/// bits) and kept open here, so that a desk closing and reopening it neither hangs the pair up
/// nor loses a byte; what the desk writes there is read on the other side.
class VirtualSerialLine {
 public:
  /// Throws std::runtime_error when no pseudo-terminal can be had.
  VirtualSerialLine();
  ~VirtualSerialLine();
  VirtualSerialLine(const VirtualSerialLine&) = delete;
  VirtualSerialLine& operator=(const VirtualSerialLine&) = delete;

  /// The path to give the desk, e.g. /dev/pts/7.
  const std::string& devicePath() const { return devicePath_; }
  /// The descriptor to poll for what the desk sent (non-blocking).
  int readDescriptor() const { return master_; }
  /// The bytes waiting now, at most `most` of them, so that a sender who never stops cannot
  /// make one read unbounded; empty when none is. Throws std::runtime_error if the line fails.
  std::vector<uint8_t> readAvailable(size_t most = 4096);

 private:
  int master_ = -1;
  int device_ = -1;
  std::string devicePath_;
};
