// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <string>
#include <variant>
#include <vector>

#include "platform/line_identity.h"

/// The terminal the desk itself runs on. Commands written to it would land on the desk's own
/// screen instead of reaching the interface.
struct OwnTerminal {
  /// The terminal devices behind standard input and output.
  std::vector<dev_t> devices;
};

/// The terminal devices behind standard input and output as this process has them.
OwnTerminal FindOwnTerminal();

/// Why a device cannot be the line to the interface.
struct DeviceRefusal {
  /// 68: missing, not permitted, in use (also as a terminal that a session has); 25: not a
  /// serial line (also a console); 2: the desk's own terminal.
  int status;
  /// In English, for a line "PATH: reason"; it does not repeat the path.
  std::string reason;
};

/// An open, locked descriptor of the interface device, not yet configured. Closing it (or
/// destroying the object) gives up the lock.
class DeviceHandle {
 public:
  explicit DeviceHandle(int fd) : fd_(fd) {}
  ~DeviceHandle();
  DeviceHandle(DeviceHandle&& other) noexcept;
  DeviceHandle& operator=(DeviceHandle&& other) noexcept;
  DeviceHandle(const DeviceHandle&) = delete;
  DeviceHandle& operator=(const DeviceHandle&) = delete;

  int fd() const { return fd_; }
  /// Hands the descriptor over; the caller closes it from then on.
  int release();

 private:
  int fd_ = -1;
};

/// Opens `path` as the interface's serial line without waiting for a carrier and without making
/// it a controlling terminal, and locks it against a second desk. Refuses, without having
/// changed anything on the device, what is no serial line, is `own`, is a console (also one that
/// `facts` lists as active, told by its device number before it is opened: opening a serial
/// port raises its modem lines), is a pseudo-terminal that a session has as its terminal
/// (somebody works in it, whatever its mode), or cannot be had. Any other pseudo-terminal is a
/// line, in whatever mode it is.
std::variant<DeviceHandle, DeviceRefusal> OpenInterfaceDevice(const std::string& path,
                                                              const OwnTerminal& own,
                                                              const KernelFacts& facts = {});

/// The refusal for an `open` or `stat` of the device that failed with `errorNumber`;
/// `permissionGroup` is the group that gives access to the device.
DeviceRefusal RefusalForErrno(int errorNumber, const std::string& permissionGroup);

/// What the line is like when its modem lines are queried.
enum class LineCondition {
  kPresent,  ///< it answered, or it has no modem lines (a pseudo-terminal)
  kGone,     ///< the adapter was unplugged or the line hung up
};

/// Queries the modem lines of the open line `fd`; sends nothing and changes nothing.
LineCondition QueryLine(int fd);
