// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace sim {

/// The symbolic link PATH to the simulator's device that --link asks for, so that the desk can
/// be started with a fixed name, and the lock PATH.lock that the simulator holds for as long as
/// it runs. The lock dies with the simulator, also with one killed by SIGKILL: it tells a
/// running simulator's link from one left behind, whose pseudo-terminal number may have been
/// given again meanwhile, to a terminal or to the new simulator's own device. The lock file
/// names the device its simulator linked to.
class DeviceLink {
 public:
  /// Makes the link PATH to `device`; an empty PATH makes none. A link that a killed simulator
  /// left (its lock free and naming the device the link points to) is replaced, and so is an
  /// earlier run's link to a pseudo-terminal that is gone; a running simulator's link and
  /// anything else at PATH are left alone. Throws std::runtime_error with the reason.
  DeviceLink(std::string path, std::string device);
  /// Removes the link if it still points to the device, then the lock.
  ~DeviceLink();
  DeviceLink(const DeviceLink&) = delete;
  DeviceLink& operator=(const DeviceLink&) = delete;

  /// The lock file beside the link at `path`.
  static std::string LockPath(const std::string& path) { return path + ".lock"; }

 private:
  std::string path_;
  std::string device_;
  int lock_ = -1;
};

}  // namespace sim
