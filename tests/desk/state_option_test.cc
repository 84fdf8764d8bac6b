// SPDX-License-Identifier: GPL-3.0-or-later
#include "desk/state_option.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "station/state_file.h"
#include "station/station.h"
#include "station/station_identity.h"

namespace {

std::string FileOf(const std::string& station) {
  StateFile file;
  file.station = station;
  file.elements = {{1, 1, "turnout-down", 1, 0, "diverging"}};
  return WriteStateFile(file);
}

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
  EXPECT_EQ(StationIdentity(&nameless, "layouts/b.toml"), "b.toml");
  EXPECT_EQ(StationIdentity(&nameless, "b.toml"), "b.toml");
}

TEST(StateOptionTest, TheStationsOwnFileIsTakenAndANewOneStartsBlank) {
  Settings settings;
  settings.stateFile = "s.state";
  EXPECT_FALSE(ApplyStateFile(settings, std::nullopt));
  EXPECT_EQ(settings.rememberedStates, nullptr);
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
  const std::vector<Case> cases = {
      {FileOf("Bahnhof Lindenbrunn"),
       "stellpult: b.state:4:9: the states of station 'Bahnhof Lindenbrunn', not of 'Bergheim', "
       "which this desk drives; give this station a state file of its own, or start the desk "
       "with the layout of 'Bahnhof Lindenbrunn'\n"},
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
    EXPECT_TRUE(exit->output.starts_with(c.said)) << exit->output;
    EXPECT_EQ(settings.rememberedStates, nullptr);
  }
}

}  // namespace
