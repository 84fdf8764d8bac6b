#include "link/interface_channel.h"

#include <cstddef>
#include <string>
#include <vector>

#include "core/desk.h"
#include "core/error_handling.h"
#include "core/errors.h"

namespace {

bool DeviceGone(int16_t number) {
  return number == error::kDeviceUnavailable || number == error::kDeviceIoError;
}

}  // namespace

void OpenInterfaceChannel(Desk& desk, std::string_view configuration) {
  desk.link.openConfiguration = std::string(configuration);
  RepeatUntilLineAnswers(desk, [&] {
    try {
      desk.platform.openChannel(desk.link.openConfiguration);
    } catch (const LineLost&) {
      throw;
    } catch (const DeskError& error) {
      // Missing at start-up is a wrong device name; missing later is an adapter unplugged.
      if (desk.link.openedOnce && DeviceGone(error.number())) throw LineLost(error.what());
      throw;
    }
  });
  desk.link.openedOnce = true;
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
  } catch (const LineLost& lost) {
    tail.erase(tail.begin(), tail.begin() + static_cast<std::ptrdiff_t>(lost.bytesSent()));
  }
  return tail.empty();
}

void RememberUnsent(Desk& desk, std::span<const uint8_t> bytes, size_t sent) {
  desk.link.unsentTail.assign(bytes.begin() + static_cast<std::ptrdiff_t>(sent), bytes.end());
}

}  // namespace

void WriteInterfaceChannel(Desk& desk, std::span<const uint8_t> bytes) {
  // F10 between two attempts to open the channel: the desk ends, and there is no line to
  // take its STOP.
  if (desk.link.quitting && !desk.platform.channelIsOpen()) return;
  if (desk.link.quitting && !FinishInterruptedCommand(desk)) return;
  // The write may wait for the interface: the echo must be in view by then.
  desk.platform.presentWhenLineWaits(desk.console);
  // A retry sends only what has not gone out: repeating a byte the interface already has would
  // pair it with the wrong partner and make a different command.
  size_t sent = 0;
  const WriteInProgress write{bytes, sent};
  RepeatUntilLineAnswers(
      desk,
      [&] {
        if (sent == bytes.size()) return;
        try {
          desk.platform.writeChannel(bytes.subspan(sent));
          sent = bytes.size();
        } catch (const HandshakeTimeout& timeout) {
          sent += timeout.bytesSent();
          RememberUnsent(desk, bytes, sent);
          throw;
        } catch (const LineLost& lost) {
          sent += lost.bytesSent();
          RememberUnsent(desk, bytes, sent);
          throw;
        }
      },
      &write);
  // While the desk ends, a write that timed out is given up half done, and so is a recovery
  // STOP after a lost line; what the line is still owed goes first in the next write.
  if (sent == bytes.size() && !desk.link.quitting) desk.link.unsentTail.clear();
  if (sent == bytes.size()) TraceCommand(desk, bytes);
}

void CloseInterfaceChannel(Desk& desk) {
  desk.platform.closeChannel();
}
