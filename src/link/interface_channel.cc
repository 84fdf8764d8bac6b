#include "link/interface_channel.h"

#include <cstddef>
#include <string>
#include <vector>

#include "core/desk.h"
#include "core/error_handling.h"
#include "core/errors.h"

void OpenInterfaceChannel(Desk& desk, std::string_view configuration) {
  const std::string config(configuration);
  RepeatUntilLineAnswers(desk, [&] { desk.platform.openChannel(config); });
}

namespace {

// F10 between the attempts of a write that had sent part of its command: the interface holds
// that part and would read the next byte as the rest of it. The rest gets one attempt of its
// own; returns whether the line is back at a command boundary.
bool FinishInterruptedCommand(Desk& desk) {
  std::vector<uint8_t>& tail = desk.link.unsentTail;
  if (tail.empty()) return true;
  try {
    desk.platform.writeChannel(tail);
    tail.clear();
  } catch (const HandshakeTimeout& timeout) {
    tail.erase(tail.begin(), tail.begin() + static_cast<std::ptrdiff_t>(timeout.bytesSent()));
  }
  return tail.empty();
}

}  // namespace

void WriteInterfaceChannel(Desk& desk, std::span<const uint8_t> bytes) {
  // F10 between two attempts to open the channel: the desk ends, and there is no line to
  // take its STOP.
  if (desk.link.quitting && !desk.platform.channelIsOpen()) return;
  if (desk.link.quitting && !FinishInterruptedCommand(desk)) return;
  // The write may wait for the interface; show the echo first.
  desk.platform.present(desk.console);
  // A retry sends only what has not gone out: repeating a byte the interface already has would
  // pair it with the wrong partner and make a different command.
  size_t sent = 0;
  RepeatUntilLineAnswers(desk, [&] {
    if (sent == bytes.size()) return;
    try {
      desk.platform.writeChannel(bytes.subspan(sent));
    } catch (const HandshakeTimeout& timeout) {
      sent += timeout.bytesSent();
      desk.link.unsentTail.assign(bytes.begin() + static_cast<std::ptrdiff_t>(sent), bytes.end());
      throw;
    }
  });
  desk.link.unsentTail.clear();
}

void CloseInterfaceChannel(Desk& desk) {
  desk.platform.closeChannel();
}
