// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "station/file_problem.h"
#include "station/station.h"

// A station of one's own: the desk's tables from a TOML file that its user writes, checked
// completely before anything is drawn or sent. Everything that would otherwise end the desk at
// a key press, draw outside the frame or make a key do other than the file says is an error.

struct LayoutLoad {
  /// The station, when the file has no errors.
  std::optional<Station> station;
  /// Every error of the file, in the order of the file, each with its place (a part that the
  /// file lacks at 1:1, a key that a table lacks at the table's header); only a file that cannot
  /// be read at all has none. A syntax error, after which the file cannot be read on, comes
  /// alone.
  std::vector<LayoutProblem> errors;
  /// What is sound but suspicious, such as two elements on one accessory address; the desk
  /// starts all the same.
  std::vector<LayoutProblem> notes;
};

/// Checks the text of a layout file and builds its station.
LayoutLoad ParseLayout(std::string_view text);

/// Reads the layout file at `path` and parses it; a file that cannot be read, and anything that
/// is not a regular file (a FIFO, a device, a directory), is an error without a place, said at
/// once without waiting for a writer.
LayoutLoad LoadLayoutFile(const std::string& path);
