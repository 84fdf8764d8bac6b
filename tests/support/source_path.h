// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

/// A file of the source tree, `relative` to its top (STELLPULT_SOURCE_DIR).
inline std::string SourcePath(std::string_view relative) {
  // Appended piece by piece: GCC 12 takes a literal added to a temporary string for an overflow.
  std::string path = STELLPULT_SOURCE_DIR;
  path += '/';
  path += relative;
  return path;
}
