// SPDX-License-Identifier: GPL-3.0-or-later
#include "desk/state_option.h"

#include <memory>
#include <utility>
#include <variant>

#include "core/escaped_text.h"
#include "station/state_file.h"
#include "station/station_identity.h"

namespace {

// Turns the text of a state file into remembered states, or into an exit with status 2 and a
// message. The text must first parse, and the station it names must then equal the identity built
// from settings.station and settings.layoutFile. Only after both checks is
// settings.rememberedStates set, so a refused file leaves the settings unchanged.
constexpr std::string_view kNotOurs =
    "the desk writes only a state file of its own and leaves this one as it is: give another "
    "file name, or remove this file if it is a state file you no longer need";

std::string Place(const std::string& file, const StateFileProblem& problem) {
  std::string place = EscapeControlCharacters(file);
  if (problem.line > 0) {
    place += std::string(":") + std::to_string(problem.line) + std::string(":") +
             std::to_string(problem.column);
  }
  return place;
}

}  // namespace

CommandLineExit StateFileRefused(const std::string& file, const std::string& why) {
  return {2, "stellpult: '" + EscapeControlCharacters(file) + "' " + why + "\n"};
}

std::optional<CommandLineExit> ApplyStateFile(Settings& settings,
                                              const std::optional<std::string>& text) {
  // A file that exists but is empty still has a text, so it goes on to the parser instead of
  // passing as a new file.
  if (settings.stateFile.empty() || !text) return std::nullopt;
  auto read = ReadStateFile(*text);
  if (const auto* problem = std::get_if<StateFileProblem>(&read)) {
    return CommandLineExit{2, "stellpult: " + Place(settings.stateFile, *problem) +
                                  ": not a state file: " + problem->message + "; " +
                                  std::string(kNotOurs) + "\n"};
  }
  StateFile file = std::get<StateFile>(std::move(read));
  // This reads what ApplyLayoutFile stored: run earlier, it would miss the loaded station and
  // could refuse that station's own state file.
  const std::string station = StationIdentity(settings.station.get(), settings.layoutFile);
  if (file.station != station) {
    // The built-in station has no layout file to start with.
    const std::string itsStation = file.station == StationIdentity(nullptr, "")
                                       ? "without --layout, for the built-in '"
                                       : "with the layout of '";
    // The position 4:9 is fixed text, not a result of parsing, so it does not follow a change in
    // where the file names its station.
    return CommandLineExit{
        2, "stellpult: " + EscapeControlCharacters(settings.stateFile) +
               ":4:9: the states of station '" + EscapeControlCharacters(file.station) +
               "', not of '" + EscapeControlCharacters(station) +
               "', which this desk drives; give this station a state file of its own, or start "
               "the desk " +
               itsStation + EscapeControlCharacters(file.station) + "'\n"};
  }
  settings.rememberedStates = std::make_shared<const StateFile>(std::move(file));
  return std::nullopt;
}
