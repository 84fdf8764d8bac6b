// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/trace_lines.h"

#include <cstdlib>
#include <regex>

// The pattern is anchored, so a line that does not open with a time comes back unchanged; {"t":
// 12.5, becomes {"t": _, with the rest kept.
std::string WithoutTime(const std::string& line) {
  static const std::regex time(R"(^\{"t": [0-9.]+)");
  return std::regex_replace(line, time, R"({"t": _)");
}

// Plain searches rather than a JSON reader: the fuzzer reads every trace it makes, and the
// lines are the desk's own.
std::vector<std::vector<uint8_t>> TracedCommands(const std::vector<std::string>& lines) {
  static const std::string kBytes = "\"bytes\": [";
  std::vector<std::vector<uint8_t>> commands;
  for (const std::string& line : lines) {
    const size_t start = line.find(kBytes);
    if (start == std::string::npos) continue;
    std::vector<uint8_t> bytes;
    const char* at = line.c_str() + start + kBytes.size();
    // strtol leaves `end` just behind the number, and the inner loop skips the separators: [32, 5]
    // gives 32, then 5. An empty list still adds an empty command.
    while (*at != ']' && *at != '\0') {
      char* end = nullptr;
      bytes.push_back(static_cast<uint8_t>(std::strtol(at, &end, 10)));
      at = end;
      while (*at == ',' || *at == ' ') ++at;
    }
    commands.push_back(std::move(bytes));
  }
  return commands;
}

// The key includes the opening quote of the value, so a numeric field of the same name does not
// match.
std::string TextField(const std::string& line, const std::string& name) {
  const std::string key = "\"" + name + "\": \"";
  const size_t start = line.find(key);
  if (start == std::string::npos) return {};
  const size_t from = start + key.size();
  return line.substr(from, line.find('"', from) - from);
}

double LineTime(const std::string& line) {
  static const std::string kTime = "{\"t\": ";
  // The prefix check keeps a missing time apart from a real 0; strtod then stops by itself at the
  // first character after the number.
  if (!line.starts_with(kTime)) return -1;
  return std::strtod(line.c_str() + kTime.size(), nullptr);
}
