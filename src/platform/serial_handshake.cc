// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/serial_handshake.h"

#include <string>

namespace {

// Asks `check` until it says yes or the line has gone, waiting with `wait` in between; not now
// once the deadline has passed or the desk wants out. The line is asked once more after the last
// wait, so a line that became ready just in time is not taken for a time-out.
template <typename Check, typename Wait>
LineAnswer WaitFor(HandshakeLine& line, double deadline, Check check, Wait wait) {
  for (;;) {
    const LineAnswer answer = check();
    if (answer != LineAnswer::kNotNow) return answer;
    if (line.now() >= deadline || line.shouldGiveUp()) return LineAnswer::kNotNow;
    wait(deadline);
  }
}

LineAnswer Pass() {
  return LineAnswer::kYes;
}

std::string TimeOutReason(size_t sent, size_t size) {
  std::string reason = "the interface was not ready in time, after ";
  reason += std::to_string(sent);
  reason += " of ";
  reason += std::to_string(size);
  reason += " bytes";
  return reason;
}

}  // namespace

LineResult WriteWithHandshake(HandshakeLine& line, std::span<const uint8_t> bytes, bool checkCts,
                              double deadline) {
  const auto pause = [&](double until) { line.pause(until); };
  const auto waitForRoom = [&](double until) { line.waitForRoom(until); };
  for (size_t sent = 0; sent < bytes.size(); ++sent) {
    const LineAnswer ready = checkCts
                                 ? WaitFor(
                                       line, deadline, [&] { return line.clearToSend(); }, pause)
                                 : Pass();
    const LineAnswer handedOver =
        ready == LineAnswer::kYes
            ? WaitFor(
                  line, deadline, [&] { return line.offerByte(bytes[sent]); }, waitForRoom)
            : ready;
    const LineAnswer drained =
        handedOver == LineAnswer::kYes && checkCts
            ? WaitFor(
                  line, deadline, [&] { return line.outputDrained(); }, pause)
            : handedOver;
    // The caller resends only what had not gone out.
    if (drained == LineAnswer::kGone) return LineResult::Lost(sent, line.whyGone());
    if (drained == LineAnswer::kNotNow) {
      // A driver with no room holds only bytes that have been counted as sent (on a
      // pseudo-terminal whose reader stalls, many commands' worth): discarding them would cut
      // commands in half. Otherwise what is queued is this byte, which the retry sends again.
      if (ready != LineAnswer::kYes || handedOver == LineAnswer::kYes) line.discardOutput();
      return LineResult::TimedOut(sent, TimeOutReason(sent, bytes.size()));
    }
  }
  return LineResult::Done(bytes.size());
}
