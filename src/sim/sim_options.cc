// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/sim_options.h"

#include <charconv>
#include <optional>
#include <string_view>

#include "core/escaped_text.h"

namespace sim {

namespace {

// Turns the arguments into SimOptions, or into a SimExit with the text to print and the exit
// status. ParseSimOptions reads from left to right and returns at the first argument that asks for
// help or the version or is wrong, dropping the options gathered so far. When an option is
// repeated, its later value replaces the earlier one.
constexpr std::string_view kUsage =
    "usage: stellpult-sim [--link PATH] [--record FILE] [--log] [--coil-limit MS]\n"
    "                     [--layout FILE] [--help] [--version]\n";

// The 1500 in this text repeats the default of SimOptions::coilLimitMs; the two have to be changed
// together.
constexpr std::string_view kHelp =
    "A virtual command interface for the stellpult desk: it shows the path of a\n"
    "pseudo-terminal to give to `stellpult --interface`, decodes every command the\n"
    "desk sends and shows the station as the commands that arrived have set it.\n"
    "\n"
    "  --link PATH       also a symbolic link PATH to the device (removed at exit)\n"
    "  --record FILE     every decoded command and warning to FILE as JSON Lines\n"
    "  --log             those lines on standard output instead of the live view\n"
    "  --coil-limit MS   warn of a solenoid on for longer than MS milliseconds (1500)\n"
    "  --layout FILE     the station of the layout file FILE, as the desk's --layout;\n"
    "                    a file with errors is refused as the desk refuses it\n"
    "  -h, --help        show this help and exit\n"
    "  --version         show the version and exit\n"
    "\n"
    "q, F10 or Ctrl+C in the live view ends it, as do SIGTERM, SIGINT and SIGHUP.\n";

SimExit UsageError(const std::string& complaint) {
  return {2, "stellpult-sim: " + complaint + "\n" + std::string(kUsage) +
                 "Try 'stellpult-sim --help' for more information.\n"};
}

// from_chars stops at the first character that is not part of the number, so the end is checked
// too: "1500" gives 1500, while "1500ms", "+5", "0", an empty text and a number too large for int
// give nothing.
std::optional<int> PositiveInteger(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value <= 0) return std::nullopt;
  return value;
}

}  // namespace

std::variant<SimOptions, SimExit> ParseSimOptions(const std::vector<std::string>& args,
                                                  const std::string& version) {
  SimOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::optional<std::string> inlineValue;
    // Splits at the first '=' only: "--record=a=b" becomes "--record" with the value "a=b". Short
    // options are not split.
    if (const size_t equals = arg.find('='); arg.starts_with("--") && equals != std::string::npos) {
      inlineValue = arg.substr(equals + 1);
      arg.resize(equals);
    }
    // Taking the next argument moves the loop's index, so an option calls this once. That argument
    // is taken even if it looks like an option: "--record --log" names a file "--log".
    const auto value = [&]() -> std::optional<std::string> {
      if (inlineValue) return inlineValue;
      if (i + 1 < args.size()) return args[++i];
      return std::nullopt;
    };
    // An option that takes no value matches only without one, so "--help=x" or "--log=yes" ends as
    // an unknown argument.
    if ((arg == "--help" || arg == "-h") && !inlineValue)
      return SimExit{0, std::string(kUsage) + std::string(kHelp)};
    if (arg == "--version" && !inlineValue) return SimExit{0, "stellpult-sim " + version + "\n"};
    if (arg == "--log" && !inlineValue) {
      options.log = true;
    } else if (arg == "--link" || arg == "--record") {
      const std::optional<std::string> path = value();
      if (!path || path->empty()) return UsageError(arg + " needs a path");
      (arg == "--link" ? options.linkPath : options.recordPath) = *path;
    } else if (arg == "--layout") {
      const std::optional<std::string> path = value();
      if (!path || path->empty()) return UsageError("--layout needs a file");
      options.layoutPath = *path;
    } else if (arg == "--coil-limit") {
      const std::optional<std::string> text = value();
      // A missing value and an unusable one both become nullopt and share one complaint.
      const std::optional<int> ms = text ? PositiveInteger(*text) : std::nullopt;
      if (!ms) return UsageError("--coil-limit needs a number of milliseconds above 0");
      options.coilLimitMs = *ms;
    } else {
      // Quotes args[i], because arg has already lost what followed the '='.
      return UsageError("unknown argument '" + EscapeControlCharacters(args[i]) + "'");
    }
  }
  return options;
}

}  // namespace sim
