// SPDX-License-Identifier: GPL-3.0-or-later
#include "desk/state_option.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "screen/builtin_station.h"
#include "station/state_file.h"
#include "station/station.h"
#include "station/station_file.h"
#include "station/station_identity.h"
#include "station/station_printer.h"
#include "support/two_area_station.h"

namespace {

// Checks how a station gets its identity and how that identity decides whether a state file is
// accepted. The name comes from the layout, its areas or its file name, and must survive printing
// and parsing. ApplyStateFile holds it against the station named in the file's text, then either
// puts the states into the settings or returns an exit with a message.
std::string FileOf(const std::string& station) {
  StateFile file;
  file.station = station;
  file.elements = {{1, 1, "turnout-down", 1, 0, "diverging"}};
  return WriteStateFile(file);
}

// The stations lose one source of identity after another: the first has a name and named areas,
// the second only the areas, the third neither, so each expectation shows which source wins.
TEST(StateOptionTest, AStationIsNamedByItsNameItsAreasOrItsFile) {
  Station named;
  named.name = "Bergheim";
  named.areas.resize(2);
  named.areas[0].name = "Nord";
  Station areas = named;
  areas.name.clear();
  areas.areas[1].name = "Süd";
  Station nameless;
  nameless.areas.resize(1);
  EXPECT_EQ(StationIdentity(nullptr, ""), "Bahnhof Lindenbrunn");
  EXPECT_EQ(StationIdentity(&named, "layouts/b.toml"), "Bergheim");
  EXPECT_EQ(StationIdentity(&areas, "layouts/b.toml"), "Nord, Süd");
  // Only the last path component counts, so the directory of a layout does not change its
  // identity.
  EXPECT_EQ(StationIdentity(&nameless, "layouts/b.toml"), "b.toml");
  EXPECT_EQ(StationIdentity(&nameless, "b.toml"), "b.toml");
}

TEST(StateOptionTest, ALayoutFileNamesItsStationAtTheTopInEitherForm) {
  const LayoutLoad areas = ParseLayout("name = \"Bergheim Süd\"\n" + std::string(kTwoAreas));
  ASSERT_TRUE(areas.station) << (areas.errors.empty() ? "" : areas.errors.front().message);
  EXPECT_EQ(areas.station->name, "Bergheim Süd");
  const LayoutLoad printed = ParseLayout(PrintLayout(*areas.station));
  ASSERT_TRUE(printed.station);
  EXPECT_EQ(printed.station->name, "Bergheim Süd") << "the printed file keeps it";
  Station oneArea = BuiltinStation();
  // The quotes in the name survive the round trip only if the printer escapes them.
  oneArea.name = "Lindenbrunn \"Ost\"";
  const LayoutLoad one = ParseLayout(PrintLayout(oneArea));
  ASSERT_TRUE(one.station) << (one.errors.empty() ? "" : one.errors.front().message);
  EXPECT_EQ(one.station->name, "Lindenbrunn \"Ost\"");
  for (const std::string& bad :
       std::vector<std::string>{"name = \"\"\n", "name = 3\n", "name = \"a\\u0007b\"\n",
                                "name = \"" + std::string(61, 'x') + "\"\n"}) {
    const LayoutLoad load = ParseLayout(bad + std::string(kTwoAreas));
    ASSERT_FALSE(load.errors.empty()) << bad;
    EXPECT_EQ(load.errors.front().line, 1) << bad;
    EXPECT_TRUE(load.errors.front().message.starts_with("the station's name must be a text"))
        << load.errors.front().message;
  }
}

TEST(StateOptionTest, TheStationsOwnFileIsTakenAndANewOneStartsBlank) {
  Settings settings;
  settings.stateFile = "s.state";
  // Without a text there is nothing to remember, and the desk still starts.
  EXPECT_FALSE(ApplyStateFile(settings, std::nullopt));
  EXPECT_EQ(settings.rememberedStates, nullptr);
  // Settings without a station stand for the built-in one, so its name in the file matches.
  EXPECT_FALSE(ApplyStateFile(settings, FileOf("Bahnhof Lindenbrunn")));
  ASSERT_NE(settings.rememberedStates, nullptr);
  EXPECT_EQ(settings.rememberedStates->elements.size(), 1U);
}

TEST(StateOptionTest, AnotherStationsFileOrNoStateFileEndsWithStatusTwoAndWhatToDo) {
  struct Case {
    std::string text;
    std::string said;
  };
  Settings bergheim;
  bergheim.stateFile = "b.state";
  bergheim.layoutFile = "bergheim.toml";
  auto station = std::make_shared<Station>();
  station->name = "Bergheim";
  bergheim.station = station;
  // The built-in station's file gets advice of its own, because that station runs without
  // --layout. The last case has the right station but is cut after 200 characters: it must be
  // refused whole, not taken in part.
  const std::vector<Case> cases = {
      {FileOf("Bahnhof Lindenbrunn"),
       "stellpult: b.state:4:9: the states of station 'Bahnhof Lindenbrunn', not of 'Bergheim', "
       "which this desk drives; give this station a state file of its own, or start the desk "
       "without --layout, for the built-in 'Bahnhof Lindenbrunn'\n"},
      {FileOf("Talheim"),
       "stellpult: b.state:4:9: the states of station 'Talheim', not of 'Bergheim', which this "
       "desk drives; give this station a state file of its own, or start the desk with the "
       "layout of 'Talheim'\n"},
      {"name = \"Bergheim\"\n",
       "stellpult: b.state:1:1: not a state file: this is not a state file of the desk; the desk "
       "writes only a state file of its own and leaves this one as it is: give another file "
       "name, or remove this file if it is a state file you no longer need\n"},
      {FileOf("Bergheim").substr(0, 200),
       "stellpult: b.state:4:1: not a state file: the file ends before its last line"},
  };
  for (const Case& c : cases) {
    Settings settings = bergheim;
    const std::optional<CommandLineExit> exit = ApplyStateFile(settings, c.text);
    ASSERT_TRUE(exit) << c.text;
    EXPECT_EQ(exit->status, 2);
    // Only the beginning is compared, as the last case's message may go on after the quoted part.
    EXPECT_TRUE(exit->output.starts_with(c.said)) << exit->output;
    EXPECT_EQ(settings.rememberedStates, nullptr);
  }
}

}  // namespace
