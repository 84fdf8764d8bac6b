#pragma once

#include <memory>
#include <string>

struct Station;

/// Fixed before start-up; never changed during a run.
struct Settings {
  /// Echo every command on the command monitor (row 25).
  bool monitorSwitch = true;
  /// Open the serial channel and write every command to it.
  bool interfaceSwitch = false;
  /// The serial device standing in for COM1 when the interface switch is on.
  std::string interfaceDevice;
  /// The station of a layout file; the built-in station when empty.
  std::shared_ptr<const Station> station;
};
