#include "platform/terminal_check.h"

#include <unistd.h>

#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>

#include <cstdlib>

namespace {
constexpr const char* kSetTerm = "TERM auf den Typ des Terminals setzen, z. B. TERM=xterm-256color";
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
  facts.canAddressCursor = cup != nullptr && cup != reinterpret_cast<char*>(-1);
  del_curterm(cur_term);
  return facts;
}

std::optional<std::string> RefusalReason(const TerminalFacts& facts) {
  if (!facts.inputIsTerminal) {
    return "die Eingabe ist kein Terminal: den Stellpult in einem Terminal starten, ohne die "
           "Standardeingabe umzuleiten";
  }
  if (!facts.outputIsTerminal) {
    return "die Ausgabe ist kein Terminal: den Stellpult in einem Terminal starten, ohne die "
           "Standardausgabe umzuleiten";
  }
  if (facts.term.empty()) return std::string("TERM ist nicht gesetzt: ") + kSetTerm;
  if (!facts.termKnown) return "TERM=" + facts.term + " ist unbekannt: " + kSetTerm;
  if (!facts.canAddressCursor) {
    return "das Terminal TERM=" + facts.term + " kann den Cursor nicht setzen: " + kSetTerm;
  }
  return std::nullopt;
}
