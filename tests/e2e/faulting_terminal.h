// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/terminal_platform.h"

/// The terminal of the desk's fault test build: the key "!" makes the desk fail for
/// real, as STELLPULT_TEST_FAULT says ("segv": a write to a page that may not be written,
/// "stack": a stack overflow, "abort": abort, "terminate": std::terminate, "exception": a
/// std::exception that the desk logic does not expect).
class FaultingTerminal : public TerminalPlatform {
 public:
  FaultingTerminal();
  std::optional<KeyText> nextKeyPress() override;

 private:
  std::string fault_;
};
