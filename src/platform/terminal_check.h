// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

/// What decides whether the desk can run on its terminal.
struct TerminalFacts {
  bool inputIsTerminal = false;
  bool outputIsTerminal = false;
  std::string term;               ///< TERM, empty when unset
  bool termKnown = false;         ///< terminfo has an entry for TERM
  bool canAddressCursor = false;  ///< the entry can place the cursor (cup)
};

/// The facts of the terminal on standard input and output.
TerminalFacts InspectTerminal();

/// Why the desk must not start on this terminal, as one line for standard error that says what
/// to do; nothing when it can start. Keys typed blind or a desk that cannot be drawn would move
/// trains unseen.
std::optional<std::string> RefusalReason(const TerminalFacts& facts);
