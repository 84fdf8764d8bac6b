// SPDX-License-Identifier: GPL-3.0-or-later
#include "desk/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/help_text.h"

namespace {

// Gives argument lists to ParseCommandLine and checks which of its two results comes back:
// Settings, when the program is to go on, or a CommandLineExit with a status and a text, when it
// is to end at once. Most tests walk a table of cases and print the arguments of a case that
// fails. They assert the kind of result before std::get, which would throw on the wrong one and
// hide which case it was.
struct SettingsCase {
  std::vector<std::string> args;
  bool monitor;
  bool interface;
  std::string device;
  std::string trace = "";
};

TEST(CommandLineTest, ArgumentsChooseTheOutputs) {
  // Both spellings of an option, with a space or with "=", give the same setting. An option given
  // twice keeps its last value: /dev/a and then /dev/b leaves /dev/b. A value with a space in it,
  // such as "/tmp/a b", stays whole, since it arrives as one argument.
  const std::vector<SettingsCase> cases = {
      {{}, true, false, ""},
      {{"--no-monitor"}, false, false, ""},
      {{"--interface", "/dev/ttyUSB0"}, true, true, "/dev/ttyUSB0"},
      {{"--interface=/dev/ttyS0"}, true, true, "/dev/ttyS0"},
      {{"--interface", "/dev/pts/3", "--no-monitor"}, false, true, "/dev/pts/3"},
      {{"--no-monitor", "--interface=/dev/a", "--interface", "/dev/b"}, false, true, "/dev/b"},
      {{"--trace", "desk.jsonl"}, true, false, "", "desk.jsonl"},
      {{"--trace=/tmp/a b", "--interface", "/dev/x"}, true, true, "/dev/x", "/tmp/a b"},
  };
  for (const SettingsCase& c : cases) {
    const auto parsed = ParseCommandLine(c.args, "1.2.3");
    ASSERT_TRUE(std::holds_alternative<Settings>(parsed)) << testing::PrintToString(c.args);
    const Settings& s = std::get<Settings>(parsed);
    EXPECT_EQ(s.monitorSwitch, c.monitor) << testing::PrintToString(c.args);
    EXPECT_EQ(s.interfaceSwitch, c.interface) << testing::PrintToString(c.args);
    EXPECT_EQ(s.interfaceDevice, c.device) << testing::PrintToString(c.args);
    EXPECT_EQ(s.traceFile, c.trace) << testing::PrintToString(c.args);
  }
}

TEST(CommandLineTest, LayoutFilesAreNamedAndReadLater) {
  struct LayoutCase {
    std::vector<std::string> args;
    std::string file;
    bool checkOnly;
    bool printOnly = false;
  };
  // --check-layout names the file itself and sets checkOnly, whereas --print-layout takes no file:
  // alone it leaves the name empty, and with --layout, before or after it, it goes with the file
  // named there.
  const std::vector<LayoutCase> cases = {
      {{}, "", false},
      {{"--layout", "my.toml"}, "my.toml", false},
      {{"--layout=my.toml", "--no-monitor"}, "my.toml", false},
      {{"--check-layout", "my.toml"}, "my.toml", true},
      {{"--check-layout=a.toml"}, "a.toml", true},
      {{"--print-layout"}, "", false, true},
      {{"--layout", "my.toml", "--print-layout"}, "my.toml", false, true},
      {{"--print-layout", "--layout=my.toml"}, "my.toml", false, true},
  };
  for (const LayoutCase& c : cases) {
    const auto parsed = ParseCommandLine(c.args, "1");
    ASSERT_TRUE(std::holds_alternative<Settings>(parsed)) << testing::PrintToString(c.args);
    const Settings& s = std::get<Settings>(parsed);
    EXPECT_EQ(s.layoutFile, c.file) << testing::PrintToString(c.args);
    EXPECT_EQ(s.checkLayoutOnly, c.checkOnly) << testing::PrintToString(c.args);
    EXPECT_EQ(s.printLayoutOnly, c.printOnly) << testing::PrintToString(c.args);
    // Parsing must not open the file: my.toml need not exist for this test, and a bad file is not
    // a mistake of the command line.
    EXPECT_EQ(s.station, nullptr) << "the file is only named here";
  }
}

// The output is compared by its start only, so that the usage text after a message can change
// without touching the cases. Status 0 goes with help and version, 2 with mistakes.
struct ExitCase {
  std::vector<std::string> args;
  int status;
  std::string outputStart;
};

TEST(CommandLineTest, TheStateFileIsNamedAndGoesWithEveryOptionForDriving) {
  // Parsing must accept all these together: --state clashes with the options for checking and
  // printing, not with those for driving.
  const auto parsed = ParseCommandLine(
      {"--layout", "b.toml", "--state", "b.state", "--trace=t", "--interface", "/dev/x"}, "1");
  ASSERT_TRUE(std::holds_alternative<Settings>(parsed));
  const Settings& settings = std::get<Settings>(parsed);
  EXPECT_EQ(settings.stateFile, "b.state");
  EXPECT_EQ(settings.layoutFile, "b.toml");
  EXPECT_EQ(std::get<Settings>(ParseCommandLine({"--state=a b"}, "1")).stateFile, "a b");
  // Without the option the name is empty, which is how later code can tell that no state file was
  // asked for.
  EXPECT_EQ(std::get<Settings>(ParseCommandLine({}, "1")).stateFile, "");
}

TEST(CommandLineTest, HelpVersionAndMistakesEndAtOnce) {
  // Arguments are taken from left to right, and the first that ends the program decides: --bogus
  // before --help is a mistake, while --no-monitor before --help still gives the help. An empty
  // value after "=" counts as a missing one. Names must match in full, so --interfaces=/dev/x is
  // unknown and is not read as --interface.
  const std::vector<ExitCase> cases = {
      {{"--help"}, 0, "usage: stellpult [--interface DEVICE]"},
      {{"-h"}, 0, "usage: stellpult [--interface DEVICE]"},
      {{"--no-monitor", "--help"}, 0, "usage:"},
      {{"--version"}, 0, "stellpult 1.2.3\n"},
      {{"--interface"}, 2, "stellpult: --interface needs a device\nusage:"},
      {{"--interface="}, 2, "stellpult: --interface needs a device\n"},
      {{"--layout"}, 2, "stellpult: --layout needs a file\nusage:"},
      {{"--layout="}, 2, "stellpult: --layout needs a file\n"},
      {{"--check-layout"}, 2, "stellpult: --check-layout needs a file\n"},
      {{"--monitor"}, 2, "stellpult: unknown argument '--monitor'\nusage:"},
      {{"--interfaces=/dev/x"}, 2, "stellpult: unknown argument"},
      {{"--trace"}, 2, "stellpult: --trace needs a file\nusage:"},
      {{"--state"}, 2, "stellpult: --state needs a file\nusage:"},
      {{"--state="}, 2, "stellpult: --state needs a file\n"},
      {{"--trace="}, 2, "stellpult: --trace needs a file\n"},
      {{"/dev/ttyUSB0"}, 2, "stellpult: unknown argument '/dev/ttyUSB0'"},
      {{"--bogus", "--help"}, 2, "stellpult: unknown argument '--bogus'"},
      // An argument with control characters must not clear the screen or retitle the window.
      {{"/x\n\x1b[2J\x1b]2;PWNED\x07"},
       2,
       "stellpult: unknown argument '/x\\n\\x1b[2J\\x1b]2;PWNED\\x07'\n"},
  };
  for (const ExitCase& c : cases) {
    const auto parsed = ParseCommandLine(c.args, "1.2.3");
    ASSERT_TRUE(std::holds_alternative<CommandLineExit>(parsed)) << testing::PrintToString(c.args);
    const CommandLineExit& exit = std::get<CommandLineExit>(parsed);
    EXPECT_EQ(exit.status, c.status) << testing::PrintToString(c.args);
    EXPECT_TRUE(exit.output.starts_with(c.outputStart))
        << testing::PrintToString(c.args) << ": " << exit.output;
    // The last line must be closed, or the shell's prompt would follow on the same line.
    EXPECT_TRUE(exit.output.ends_with("\n")) << testing::PrintToString(c.args);
  }
}

// A check or a print drives nothing: an option for driving would be dropped without a word.
TEST(CommandLineTest, OptionsThatCannotGoTogetherAreNamedInTheirOrder) {
  // The message names the two options in the order they were typed, so most pairs stand here both
  // ways or with the driving option on either side. In the last case --no-monitor and --interface
  // both clash with --check-layout, and the earlier one is named. --print-layout with --layout is
  // missing from the table because that pair is allowed.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--print-layout", "--check-layout", "a.toml"}, "--print-layout and --check-layout"},
      {{"--check-layout=a.toml", "--print-layout"}, "--check-layout and --print-layout"},
      {{"--check-layout", "a.toml", "--layout", "b.toml"}, "--check-layout and --layout"},
      {{"--layout=b.toml", "--check-layout=a.toml"}, "--layout and --check-layout"},
      {{"--print-layout", "--interface", "/dev/x"}, "--print-layout and --interface"},
      {{"--trace", "t.jsonl", "--print-layout"}, "--trace and --print-layout"},
      {{"--no-monitor", "--print-layout"}, "--no-monitor and --print-layout"},
      {{"--check-layout", "a.toml", "--interface=/dev/x"}, "--check-layout and --interface"},
      {{"--check-layout", "a.toml", "--trace=t"}, "--check-layout and --trace"},
      {{"--check-layout", "a.toml", "--no-monitor"}, "--check-layout and --no-monitor"},
      {{"--state", "s.txt", "--print-layout"}, "--state and --print-layout"},
      {{"--check-layout=a.toml", "--state=s.txt"}, "--check-layout and --state"},
      {{"--no-monitor", "--interface", "/dev/x", "--check-layout", "a.toml"},
       "--no-monitor and --check-layout"},
  };
  for (const auto& [args, pair] : cases) {
    const auto parsed = ParseCommandLine(args, "1");
    ASSERT_TRUE(std::holds_alternative<CommandLineExit>(parsed)) << testing::PrintToString(args);
    const CommandLineExit& exit = std::get<CommandLineExit>(parsed);
    EXPECT_EQ(exit.status, 2) << testing::PrintToString(args);
    // The text goes on to the usage right after the pair, so a message that named a third option
    // would fail here.
    EXPECT_TRUE(exit.output.starts_with("stellpult: " + pair + " cannot be given together\nusage:"))
        << exit.output;
  }
}

// The desk's screen speaks German; what it prints on the command line speaks English only, and
// stays readable in an 80-column terminal.
TEST(CommandLineTest, HelpIsPlainEnglishWithinEightyColumns) {
  const std::string help = std::get<CommandLineExit>(ParseCommandLine({"--help"}, "1")).output;
  // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
  // lines that do not fit.
  EXPECT_EQ(UnfitHelpLines(help), std::vector<std::string>{});
  for (const std::string_view key : {"Page Down", "Page Up"}) {
    EXPECT_NE(help.find(key), std::string::npos) << key << " (the area keys) in\n" << help;
  }
}

}  // namespace
