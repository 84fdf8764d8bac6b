#include "link/interface_channel.h"

#include <cstddef>
#include <string>

#include "core/desk.h"
#include "core/errors.h"
#include "link/line_recovery.h"

namespace {

bool DeviceGone(int16_t number) {
  return number == error::kDeviceUnavailable || number == error::kDeviceIoError;
}

}  // namespace

void OpenInterfaceChannel(Desk& desk, std::string_view configuration) {
  desk.link.openConfiguration = std::string(configuration);
  RepeatUntilLineAnswers(desk, [&] {
    try {
      desk.line.openChannel(desk.link.openConfiguration);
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

void WriteInterfaceChannel(Desk& desk, std::span<const uint8_t> bytes) {
  // F10 between two attempts to open the channel: the desk ends, and there is no line to
  // take its STOP.
  if (desk.link.quitting && !desk.line.channelIsOpen()) return;
  // F10 between the attempts of a write that had sent part of its command: the interface holds
  // that part and would read the next byte as the rest of it. The rest gets one attempt of its
  // own, and only a line back at a command boundary takes this write.
  if (desk.link.quitting && !desk.link.unsentTail.pay(desk.line)) return;
  // The write may wait for the interface: the echo must be in view by then.
  desk.terminal.presentWhenLineWaits(desk.console);
  // A retry sends only what has not gone out: repeating a byte the interface already has would
  // pair it with the wrong partner and make a different command.
  size_t sent = 0;
  const WriteInProgress write{bytes, sent};
  RepeatUntilLineAnswers(
      desk,
      [&] {
        if (sent == bytes.size()) return;
        try {
          desk.line.writeChannel(bytes.subspan(sent));
        } catch (const HandshakeTimeout& timeout) {
          sent += timeout.bytesSent();
          desk.link.unsentTail.owe(bytes, sent);
          throw;
        } catch (const LineLost& lost) {
          sent += lost.bytesSent();
          desk.link.unsentTail.owe(bytes, sent);
          throw;
        }
      },
      &write);
  // While the desk ends, a write that timed out is given up half done, and so is a recovery
  // STOP after a lost line; what the line is still owed goes first in the next write.
  if (sent == bytes.size() && !desk.link.quitting) desk.link.unsentTail.forget();
}

void CloseInterfaceChannel(Desk& desk) {
  desk.line.closeChannel();
}
