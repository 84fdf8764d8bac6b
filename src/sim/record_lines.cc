// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/record_lines.h"

namespace sim {

namespace {
// Turns a decoded command or a warning into one record line: each opens a RecordLine with the time
// to three decimals, appends its fields and finishes it.
constexpr int kDecimals = 3;
}

std::string CommandRecordLine(const DecodedCommand& command, double t, std::optional<int> element,
                              std::optional<int> area) {
  RecordLine line(t, kDecimals);
  RecordCommand(line, command);
  // Without a value the field is left out altogether.
  if (element) line.number("element", *element);
  if (area) line.number("area", *area);
  return line.finish();
}

std::string WarningRecordLine(const Warning& warning, double t) {
  return RecordLine(t, kDecimals)
      .text("warning", WarningKindName(warning.kind))
      .text("detail", warning.detail)
      .finish();
}

}  // namespace sim
