#include "sim/record_lines.h"

namespace sim {

namespace {
constexpr int kDecimals = 3;
}

std::string CommandRecordLine(const DecodedCommand& command, double t) {
  return RecordLine(t, kDecimals).command(command).finish();
}

std::string WarningRecordLine(const Warning& warning, double t) {
  return RecordLine(t, kDecimals)
      .text("warning", WarningKindName(warning.kind))
      .text("detail", warning.detail)
      .finish();
}

}  // namespace sim
