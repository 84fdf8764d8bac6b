// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/traced_line.h"

#include "link/command_trace.h"
#include "link/link_desk.h"

LineResult TracedLine::writeChannel(std::span<const uint8_t> bytes) {
  LineResult result = device_.writeChannel(bytes);
  if (desk_.trace.recording()) took(bytes.first(result.sent));
  return result;
}

void TracedLine::took(std::span<const uint8_t> bytes) {
  FlightRecorder& trace = desk_.trace;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const std::string_view cause = trace.cause();
    // A command whose first byte went out for one reason and whose rest went out on a later
    // attempt tells both.
    const bool finishesHeldByte = decoder_.holdsByte();
    for (const DecodedCommand& command : decoder_.feed(bytes.subspan(i, 1))) {
      std::string_view origin = trace.origin();
      if (origin.empty() && finishesHeldByte && heldCause_ != cause) origin = heldCause_;
      TraceCommand(desk_, command.bytes, cause, origin);
    }
    // A held byte is always released by the next one: one held now is this one.
    if (decoder_.holdsByte()) heldCause_ = std::string(cause);
  }
}

void TracedLine::finish() {
  if (!desk_.trace.recording()) return;
  for (const DecodedCommand& command : decoder_.finish()) {
    TraceCommand(desk_, command.bytes, heldCause_);
  }
}
