// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/trace_sink.h"

/// Keeps every trace line the desk writes, in order.
class RecordingTrace : public TraceSink {
 public:
  void writeLine(double, std::string line) override { lines.push_back(std::move(line)); }
  std::vector<std::string> lines;
};

/// The line with its time replaced by "_", for comparing runs whose clocks differ.
std::string WithoutTime(const std::string& line);

/// The "bytes" of every command line, in order; event lines are left out.
std::vector<std::vector<uint8_t>> TracedCommands(const std::vector<std::string>& lines);

/// The value of the text field `name` of a line, empty when it has none.
std::string TextField(const std::string& line, const std::string& name);

/// The line's "t", or -1 when it does not start with one.
double LineTime(const std::string& line);
