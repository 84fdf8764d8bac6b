// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

/// The lines of a program's help that do not fit an 80-column terminal or hold more than plain
/// ASCII (the desk's German belongs on its screen, not in its help); empty when all fit.
inline std::vector<std::string> UnfitHelpLines(std::string_view help) {
  std::vector<std::string> unfit;
  while (!help.empty()) {
    const size_t end = help.find('\n');
    const std::string_view line = help.substr(0, end);
    bool ascii = true;
    for (const char c : line) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (line.size() > 80 || !ascii) unfit.emplace_back(line);
    if (end == std::string_view::npos) break;
    help.remove_prefix(end + 1);
  }
  return unfit;
}
