// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal_check.h"

#include <unistd.h>

#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>

#include <cstdlib>

namespace {
// Gathers what the terminal can do and turns the first obstacle into a message. InspectTerminal
// returns early when TERM is empty or unknown, which leaves the later facts false. RefusalReason
// therefore has to test in the same order, or it would blame the cursor for a missing TERM.
constexpr const char* kSetTerm = "set TERM to the type of the terminal, e.g. TERM=xterm-256color";
}

TerminalFacts InspectTerminal() {
  TerminalFacts facts;
  facts.inputIsTerminal = isatty(STDIN_FILENO) == 1;
  facts.outputIsTerminal = isatty(STDOUT_FILENO) == 1;
  const char* term = std::getenv("TERM");
  facts.term = term != nullptr ? term : "";
  if (facts.term.empty()) return facts;
  int status = 0;
  // Only looks the entry up: nothing is written to the terminal.
  if (setupterm(facts.term.c_str(), facts.outputIsTerminal ? STDOUT_FILENO : -1, &status) != OK) {
    return facts;
  }
  facts.termKnown = true;
  char* cup = tigetstr("cup");
  // tigetstr gives null for an absent capability and -1 for a name that is no string capability.
  facts.canAddressCursor = cup != nullptr && cup != reinterpret_cast<char*>(-1);
  // Frees the entry that setupterm loaded, so `cup` must not be used after this.
  del_curterm(cur_term);
  return facts;
}

std::optional<std::string> RefusalReason(const TerminalFacts& facts) {
  if (!facts.inputIsTerminal) {
    return "standard input is not a terminal: start the desk in a terminal, without "
           "redirecting its input";
  }
  if (!facts.outputIsTerminal) {
    return "standard output is not a terminal: start the desk in a terminal, without "
           "redirecting its output";
  }
  if (facts.term.empty()) return std::string("TERM is not set: ") + kSetTerm;
  if (!facts.termKnown) return "TERM=" + facts.term + " is unknown: " + kSetTerm;
  if (!facts.canAddressCursor) {
    return "the terminal TERM=" + facts.term + " cannot place the cursor: " + kSetTerm;
  }
  return std::nullopt;
}
