// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/trace_lines.h"

#include <regex>
#include <sstream>

std::string WithoutTime(const std::string& line) {
  static const std::regex time(R"(^\{"t": [0-9.]+)");
  return std::regex_replace(line, time, R"({"t": _)");
}

std::vector<std::vector<uint8_t>> TracedCommands(const std::vector<std::string>& lines) {
  static const std::regex bytesField(R"("bytes": \[([0-9, ]*)\])");
  std::vector<std::vector<uint8_t>> commands;
  for (const std::string& line : lines) {
    std::smatch match;
    if (!std::regex_search(line, match, bytesField)) continue;
    std::vector<uint8_t> bytes;
    std::istringstream list(match[1].str());
    for (std::string value; std::getline(list, value, ',');) {
      bytes.push_back(static_cast<uint8_t>(std::stoi(value)));
    }
    commands.push_back(std::move(bytes));
  }
  return commands;
}

std::string TextField(const std::string& line, const std::string& name) {
  const std::regex field("\"" + name + R"re(": "([^"]*)")re");
  std::smatch match;
  return std::regex_search(line, match, field) ? match[1].str() : std::string();
}
