// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/traced_line.h"

#include "core/errors.h"
#include "link/command_trace.h"
#include "link/link_desk.h"

void TracedLine::writeChannel(std::span<const uint8_t> bytes) {
  if (!desk_.trace.recording()) return device_.writeChannel(bytes);
  try {
    device_.writeChannel(bytes);
  } catch (const HandshakeTimeout& timeout) {
    took(bytes.first(timeout.bytesSent()));
    throw;
  } catch (const LineLost& lost) {
    took(bytes.first(lost.bytesSent()));
    throw;
  }
  took(bytes);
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
