// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/trace_file.h"

/// A state file as it lay on the disk at start-up.
struct StateFileOnDisk {
  /// Nothing when the file does not exist yet.
  std::optional<std::string> text;
  /// Which file it was, so that the writer replaces only that one.
  dev_t device = 0;
  ino_t inode = 0;
};

/// Reads the state file `path` without changing it. Only a regular file no larger than a state
/// file can be is read: a FIFO (whose read waits for a writer), a device, a folder, a symbolic
/// link (the rename would replace the link, not the file), any of `reserved`, a file over the
/// size limit (`mostBytes`) and a folder that does not exist are refused, as an English sentence
/// that says what it is.
std::variant<StateFileOnDisk, std::string> ReadStateFileFromDisk(
    const std::string& path, const std::vector<ReservedFile>& reserved, size_t mostBytes);
