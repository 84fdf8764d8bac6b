// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped program's terminal and line; the fault test build links definitions of its own
// instead.
#include <memory>
#include <utility>

#include "platform/interface_line.h"
#include "platform/terminal_platform.h"

std::unique_ptr<TerminalPlatform> MakeDeskTerminal() {
  return std::make_unique<TerminalPlatform>();
}

std::unique_ptr<InterfaceLine> MakeDeskLine(std::string interfaceDevice, TerminalPlatform& terminal,
                                            std::optional<DeviceHandle> checkedDevice) {
  return std::make_unique<InterfaceLine>(std::move(interfaceDevice), terminal,
                                         std::move(checkedDevice));
}
