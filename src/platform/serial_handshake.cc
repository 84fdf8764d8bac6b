// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/serial_handshake.h"

#include <string>

#include "core/errors.h"

namespace {

// Ends the wait for a line condition at the deadline; the condition is looked at once more
// after the last pause, so a line that became ready just in time is not taken for a time-out.
template <typename Condition>
bool WaitFor(HandshakeLine& line, double deadline, Condition ready) {
  while (!ready()) {
    if (line.now() >= deadline || line.shouldGiveUp()) return false;
    line.pause(deadline);
  }
  return true;
}

bool HandOver(HandshakeLine& line, double deadline, uint8_t byte) {
  while (!line.offerByte(byte)) {
    if (line.now() >= deadline || line.shouldGiveUp()) return false;
    line.waitForRoom(deadline);
  }
  return true;
}

}  // namespace

void WriteWithHandshake(HandshakeLine& line, std::span<const uint8_t> bytes, bool checkCts,
                        double deadline) {
  for (size_t sent = 0; sent < bytes.size(); ++sent) {
    bool ready = false;
    bool handedOver = false;
    bool drained = false;
    try {
      ready = !checkCts || WaitFor(line, deadline, [&] { return line.clearToSend(); });
      handedOver = ready && HandOver(line, deadline, bytes[sent]);
      drained = handedOver &&
                (!checkCts || WaitFor(line, deadline, [&] { return line.outputDrained(); }));
    } catch (const LineLost& lost) {
      throw LineLost(lost.what(), sent);  // the caller resends only what had not gone out
    }
    if (!drained) {
      // A driver with no room holds only bytes that have been counted as sent (on a
      // pseudo-terminal whose reader stalls, many commands' worth): discarding them would cut
      // commands in half. Otherwise what is queued is this byte, which the retry sends again.
      if (!ready || handedOver) line.discardOutput();
      throw HandshakeTimeout("the interface was not ready in time, after " + std::to_string(sent) +
                                 " of " + std::to_string(bytes.size()) + " bytes",
                             sent);
    }
  }
}
