// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/sim_options.h"

#include <gtest/gtest.h>

#include "support/help_text.h"

namespace sim {

namespace {

// Parses argument lists and checks which of two results comes back: the options to run with, or an
// exit with a status and a text to print. The tests ask which one is held before they look inside,
// because std::get throws on the wrong one. The second argument is the program's version, which
// shows up in the text for --version.
TEST(SimOptionsTest, ReadsEveryOptionInBothSpellings) {
  const auto parsed = ParseSimOptions({"--link", "/tmp/line", "--record=run.jsonl", "--log",
                                       "--coil-limit", "900", "--layout", "my.toml"},
                                      "1");
  ASSERT_TRUE(std::holds_alternative<SimOptions>(parsed));
  const SimOptions& options = std::get<SimOptions>(parsed);
  EXPECT_EQ(options.linkPath, "/tmp/line");
  EXPECT_EQ(options.recordPath, "run.jsonl");
  EXPECT_TRUE(options.log);
  EXPECT_EQ(options.coilLimitMs, 900);
  EXPECT_EQ(options.layoutPath, "my.toml");
  EXPECT_EQ(options.station, nullptr) << "the file is only named here";

  // An empty argument list leaves the defaults, with the coil limit at 1500 ms.
  const SimOptions defaults = std::get<SimOptions>(ParseSimOptions({}, "1"));
  EXPECT_EQ(defaults.coilLimitMs, 1500);
  EXPECT_FALSE(defaults.log);
  EXPECT_TRUE(defaults.linkPath.empty());
}

TEST(SimOptionsTest, UsageErrorsEndWithStatusTwo) {
  // The cases cover a missing value, an empty one, a number that is zero, negative or has a unit
  // behind it, an unknown option, a stray argument, and a value given to a switch that takes none.
  const std::vector<std::vector<std::string>> bad = {
      {"--link"},
      {"--record", ""},
      {"--coil-limit", "0"},
      {"--coil-limit"},
      {"--coil-limit", "1s"},
      {"--coil-limit=-5"},
      {"--interface"},
      {"extra"},
      {"--log=yes"},
      {"--layout"},
      {"--layout="},
  };
  for (const auto& args : bad) {
    const auto parsed = ParseSimOptions(args, "1");
    ASSERT_TRUE(std::holds_alternative<SimExit>(parsed)) << ::testing::PrintToString(args);
    EXPECT_EQ(std::get<SimExit>(parsed).status, 2) << ::testing::PrintToString(args);
  }
  for (const std::string help : {"--help", "-h"}) {
    const auto exit = std::get<SimExit>(ParseSimOptions({help}, "1"));
    EXPECT_EQ(exit.status, 0) << help;
    EXPECT_TRUE(exit.output.starts_with("usage: stellpult-sim")) << help;
    EXPECT_EQ(UnfitHelpLines(exit.output), std::vector<std::string>{}) << help;
  }
  EXPECT_EQ(std::get<SimExit>(ParseSimOptions({"--version"}, "1.2")).output, "stellpult-sim 1.2\n");
}

TEST(SimOptionsTest, AnEchoedArgumentShowsItsControlCharactersEscaped) {
  // The argument holds a real line end, escape and bell. The expected text holds them spelled out
  // with backslashes, so that printing the message cannot steer the terminal.
  const auto parsed = ParseSimOptions({"/x\n\x1b]2;PWNED\x07"}, "1");
  ASSERT_TRUE(std::holds_alternative<SimExit>(parsed));
  EXPECT_TRUE(std::get<SimExit>(parsed).output.starts_with(
      "stellpult-sim: unknown argument '/x\\n\\x1b]2;PWNED\\x07'\n"))
      << std::get<SimExit>(parsed).output;
}

}  // namespace

}  // namespace sim
