// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped program's terminal; the fault test build links a definition of its own instead.
#include <memory>

#include "platform/terminal_platform.h"

std::unique_ptr<TerminalPlatform> MakeDeskTerminal() {
  return std::make_unique<TerminalPlatform>();
}
