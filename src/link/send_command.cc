// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/send_command.h"

#include <cstdint>
#include <vector>

#include "core/service_point.h"
#include "link/command_monitor.h"
#include "link/command_trace.h"
#include "link/interface_channel.h"
#include "link/link_desk.h"
#include "screen/screen_writer.h"

namespace {

// Returns the echoes' numbers, one for each byte.
std::vector<uint64_t> EchoOnMonitor(LinkDesk& desk, const Command& command) {
  TickHold hold(desk);
  std::vector<uint64_t> echoes;
  WithCursorKept(desk.console, [&] {
    for (uint8_t byte : command.view()) {
      // A key event served here may send a command of its own: its bytes take the next slots.
      ServeEvents(desk);
      echoes.push_back(EchoByte(desk, byte));
    }
  });
  return echoes;
}

}  // namespace

void SendCommand(LinkDesk& desk, const Command& command) {
  if (desk.probe) desk.probe->sendStarted(command.view());
  ServeEvents(desk);
  std::vector<uint64_t> echoes;
  if (desk.settings.monitorSwitch) echoes = EchoOnMonitor(desk, command);
  // Without an interface the command has gone out once it is on the monitor; with one, once
  // its last byte is with the driver, which may be on a later attempt.
  if (!desk.settings.interfaceSwitch) TraceCommand(desk, command.view());
  ServeEvents(desk);
  // The whole string is one write, so commands never interleave on the line.
  if (desk.settings.interfaceSwitch) WriteInterfaceChannel(desk, command.view(), echoes);
  if (desk.probe) desk.probe->sendFinished(command.view());
}
