// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>

struct Station;
struct StateFile;

/// Fixed before start-up; never changed during a run.
struct Settings {
  /// Echo every command on the command monitor (row 25).
  bool monitorSwitch = true;
  /// Open the serial channel and write every command to it.
  bool interfaceSwitch = false;
  /// The serial device standing in for COM1 when the interface switch is on.
  std::string interfaceDevice;
  /// Where the flight recorder appends its lines; empty: no trace.
  std::string traceFile;
  /// Where the desk keeps the states of the station's turnouts and signals; empty: nowhere.
  std::string stateFile;
  /// What the state file held at start-up; nothing for a file that does not exist yet.
  std::shared_ptr<const StateFile> rememberedStates;
  /// The layout file named on the command line; empty for the built-in station.
  std::string layoutFile;
  /// Only check the layout file and describe it; no terminal, no line.
  bool checkLayoutOnly = false;
  /// Only write the station (the layout file's, or the built-in one) as a layout file.
  bool printLayoutOnly = false;
  /// The station of the layout file, once read; the built-in station when empty.
  std::shared_ptr<const Station> station;
  /// The notes on the layout file that the desk starts with, one line each as they go to
  /// standard error when the desk has given the terminal back; empty when there are none.
  std::string layoutNotes;
};
