// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/command_trace.h"

#include <utility>
#include <vector>

#include "link/command_decoder.h"
#include "link/link_desk.h"
#include "link/record_command.h"

// Decodes a sent command string back into commands and writes one trace record for each, all from
// a single clock reading. The short overload passes the cause and origin in force to this one.
void TraceCommand(LinkDesk& desk, std::span<const uint8_t> bytes, std::string_view cause,
                  std::string_view origin) {
  if (!desk.trace.recording()) return;
  // Every line of the string starts at the same reading: the moment its last byte went out.
  const double t = desk.trace.sinceStart(desk.terminal.steadySeconds());
  const RecordLine stamp(t, kTraceDecimals);
  const int area = desk.hooks.tracedArea ? desk.hooks.tracedArea() : 0;
  CommandDecoder decoder;
  std::vector<DecodedCommand> commands = decoder.feed(bytes);
  // A first byte still waiting for its partner, such as a lone 96, is recorded as an incomplete
  // unknown entry instead of vanishing.
  for (DecodedCommand& rest : decoder.finish()) commands.push_back(std::move(rest));
  for (const DecodedCommand& command : commands) {
    RecordLine line = stamp;
    RecordCommand(line, command);
    // Area 0, also the value without a hook, leaves the field out.
    if (command.kind == CommandKind::kSolenoid && area > 0) line.number("area", area);
    line.text("cause", cause);
    if (!origin.empty()) line.text("origin", origin);
    desk.trace.write(t, line);
  }
}

void TraceCommand(LinkDesk& desk, std::span<const uint8_t> bytes) {
  TraceCommand(desk, bytes, desk.trace.cause(), desk.trace.origin());
}
