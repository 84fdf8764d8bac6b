// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal_check.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Checks the decision whether a terminal will do, first on made-up facts and then on what terminfo
// reports for real TERM values. RefusalReason takes plain facts, so its cases need no terminal,
// while InspectTerminal reads the environment, which the second test changes and puts back.
TEST(TerminalCheckTest, RefusesWhatTheDeskCannotRunOn) {
  struct Case {
    std::string name;
    TerminalFacts facts;
    std::string reasonStart;  // empty: the desk starts
  };
  const TerminalFacts fit{true, true, "xterm-256color", true, true};
  // Each case spoils a copy of the fit terminal, so the reason can come only from the changed
  // facts. With TERM cleared, for example, termKnown is still true.
  auto with = [&](auto change) {
    TerminalFacts facts = fit;
    change(facts);
    return facts;
  };
  const std::vector<Case> cases = {
      {"a fit terminal", fit, ""},
      {"input not a terminal", with([](auto& f) { f.inputIsTerminal = false; }),
       "standard input is not a terminal"},
      {"output not a terminal", with([](auto& f) { f.outputIsTerminal = false; }),
       "standard output is not a terminal"},
      {"TERM unset", with([](auto& f) { f.term.clear(); }), "TERM is not set"},
      {"TERM unknown", with([](auto& f) { f.term = "vt9000", f.termKnown = false; }),
       "TERM=vt9000 is unknown"},
      {"TERM=dumb", with([](auto& f) { f.term = "dumb", f.canAddressCursor = false; }),
       "the terminal TERM=dumb cannot place the cursor"},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> reason = RefusalReason(c.facts);
    if (c.reasonStart.empty()) {
      EXPECT_FALSE(reason) << c.name;
      // A fit terminal has no reason, and the checks below would dereference an empty optional.
      continue;
    }
    ASSERT_TRUE(reason) << c.name;
    EXPECT_TRUE(reason->starts_with(c.reasonStart)) << c.name << ": " << *reason;
    EXPECT_EQ(reason->find('\n'), std::string::npos) << c.name;  // one line on stderr
  }
}

TEST(TerminalCheckTest, TerminfoDecidesWhetherTheCursorCanBePlaced) {
  const char* saved = std::getenv("TERM");
  // Copied before the first setenv, which may invalidate the pointer from getenv. An unset TERM
  // also gives an empty copy, so the restoring below tests saved itself.
  const std::string term = saved != nullptr ? saved : "";
  setenv("TERM", "dumb", 1);
  TerminalFacts facts = InspectTerminal();
  EXPECT_TRUE(facts.termKnown);
  EXPECT_FALSE(facts.canAddressCursor);
  setenv("TERM", "vt100", 1);
  facts = InspectTerminal();
  EXPECT_TRUE(facts.canAddressCursor);
  setenv("TERM", "stellpult-no-such-terminal", 1);
  EXPECT_FALSE(InspectTerminal().termKnown);
  if (saved != nullptr) setenv("TERM", term.c_str(), 1);
  if (saved == nullptr) unsetenv("TERM");
}

}  // namespace
