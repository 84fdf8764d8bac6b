// SPDX-License-Identifier: GPL-3.0-or-later
#include "desk/layout_option.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "screen/builtin_station.h"
#include "screen/station_report.h"
#include "station/station.h"
#include "station/station_file.h"
#include "station/station_printer.h"
#include "support/source_path.h"
#include "support/two_area_station.h"

namespace {

// Drives ApplyLayoutFile through its three uses: starting the desk with a layout, printing the
// layout and checking it. An empty result means the desk goes on to start, with the loaded station
// in the settings or a null pointer for the built-in one. A returned CommandLineExit ends the
// program instead, with its status and output, and leaves the station null. Other tests call the
// loader, parser, printer and report directly and compare stations after a round trip through
// text. Layouts made up here are written to the temporary directory, and must stay there until the
// last load has read them.
const std::string kTalheim = SourcePath("layouts/talheim.toml");

TEST(LayoutOptionTest, NoFileMeansTheBuiltInStation) {
  Settings settings;
  EXPECT_FALSE(ApplyLayoutFile(settings));
  EXPECT_EQ(settings.station, nullptr);
}

// Printing ends the program even without a layout file, whereas the same settings without the
// print flag would go on to start the desk.
TEST(LayoutOptionTest, PrintWithoutAFileIsTheBuiltInStation) {
  Settings settings;
  settings.printLayoutOnly = true;
  const std::optional<CommandLineExit> exit = ApplyLayoutFile(settings);
  ASSERT_TRUE(exit);
  EXPECT_EQ(exit->status, 0);
  EXPECT_EQ(exit->output, PrintLayout(BuiltinStation()));
}

// An own file, comments and order of its own, comes back in the desk's form: printed, loaded
// and printed again it is the same text, and the same station as the file; every hand of
// turnout too.
TEST(LayoutOptionTest, PrintedOwnFileRoundTrips) {
  const auto printed = [](const std::string& file) {
    Settings settings;
    settings.layoutFile = file;
    settings.printLayoutOnly = true;
    const std::optional<CommandLineExit> exit = ApplyLayoutFile(settings);
    EXPECT_EQ(settings.station, nullptr) << "a print starts no desk";
    // Status -1 stands for a missing exit, so the caller's check for status 0 fails with a message
    // and an empty optional is not dereferenced.
    return exit ? *exit : CommandLineExit{-1, ""};
  };
  for (const std::string& file : {kTalheim, SourcePath("tests/station/data/every_hand.toml"),
                                  SourcePath("tests/station/data/cross_area.toml")}) {
    SCOPED_TRACE(file);
    const CommandLineExit first = printed(file);
    ASSERT_EQ(first.status, 0) << first.output;
    // Two printouts of the built-in station would also equal each other, so the text comparison
    // below means something only if the file was really used.
    EXPECT_NE(first.output, PrintLayout(BuiltinStation()));
    const std::filesystem::path copy = testing::TempDir() + "layout_option_printed.toml";
    // The unnamed stream closes at the end of this statement, which puts the whole text in the
    // file before the next line reads it.
    std::ofstream(copy) << first.output;
    const CommandLineExit second = printed(copy.string());
    const LayoutLoad original = LoadLayoutFile(file);
    const LayoutLoad reloaded = LoadLayoutFile(copy.string());
    // The copy goes after its last load and before the assertions, because a failing ASSERT leaves
    // the test at once and would leave the file behind.
    std::filesystem::remove(copy);
    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(second.output, first.output);
    ASSERT_TRUE(original.station);
    ASSERT_TRUE(reloaded.station);
    // Equal texts alone would not show a value that the printer drops, since it would be absent
    // from both printouts. Comparing the stations does.
    EXPECT_EQ(*reloaded.station, *original.station);
  }
}

// Writes the text to a file of that name in the temporary directory and returns its path. The
// stream is closed on return, so the file can be loaded right away; removing it is left to the
// caller.
std::string Written(std::string_view text, const std::string& name) {
  const std::string file = testing::TempDir() + name;
  std::ofstream(file) << text;
  return file;
}

// Finds the position of each part of the report and compares neighbouring positions, which proves
// both presence and order. A part that is not found has the position npos, the largest size_t, so
// it fails the comparison with the part after it.
TEST(LayoutOptionTest, CheckShowsEveryAreaWithItsKeysThenThePanelsAndTheirKeys) {
  const std::string file = Written(kTwoAreas, "layout_option_areas.toml");
  Settings settings;
  settings.layoutFile = file;
  settings.checkLayoutOnly = true;
  const std::optional<CommandLineExit> exit = ApplyLayoutFile(settings);
  std::filesystem::remove(file);
  ASSERT_TRUE(exit);
  EXPECT_EQ(exit->status, 0) << exit->output;
  const std::string& report = exit->output;
  // Each area under the column numbers, its rows numbered where the frame's side edges are.
  std::string frameEnd = "12";
  // Columns 2 to 79 make 78 frame characters after the row number 12. The character takes several
  // bytes in UTF-8, so it is appended as a string and not as a char.
  for (int column = 2; column <= 79; ++column) frameEnd += "═";
  frameEnd += "\n";
  const size_t ruler = report.find(
      "  234567890123456789012345678901234567890123456789012345678901234567890123456789\n");
  const size_t first = report.find("\n 1═ Talheim 1/2 ═");
  const size_t firstKeys = report.find(frameEnd +
                                       "\nKeys of area 1, Talheim:\n"
                                       "  1  turnout-down        accessory 1\n"
                                       "Keys that do nothing here: 0 2 3 4 5 6 7 8 9\n\n");
  const size_t second = report.find("\n 1═ Schattenbahnhof 2/2 ═");
  const size_t secondKeys = report.find(frameEnd +
                                        "\nKeys of area 2, Schattenbahnhof:\n"
                                        "  1  signal              accessory 2\n"
                                        "  7  route               sets 1 stop\n"
                                        "Keys that do nothing here: 0 2 3 4 5 6 8 9\n\n");
  const size_t panels = report.find("║┌────────────────┐║");
  const size_t shared = report.find("\nKeys:\n  Q  locomotive 3\n  A  decoder 4\n");
  EXPECT_LT(ruler, first) << report;
  EXPECT_LT(first, firstKeys);
  EXPECT_LT(firstKeys, second);
  EXPECT_LT(second, secondKeys);
  EXPECT_NE(secondKeys, std::string::npos) << report;
  EXPECT_LT(secondKeys, panels);
  EXPECT_LT(panels, shared);
  // The last part of the chain needs this check of its own: if it were missing, panels < npos
  // would still hold.
  EXPECT_NE(shared, std::string::npos) << report;
  EXPECT_NE(report.find("  PgDn PgUp  the next and the previous area\n"), std::string::npos);
}

// A step into another area is printed with that area's number, and the report names it too.
TEST(LayoutOptionTest, StepsIntoOtherAreasArePrintedAndReportedWithTheirArea) {
  const LayoutLoad load = LoadLayoutFile(SourcePath("tests/station/data/cross_area.toml"));
  ASSERT_TRUE(load.station);
  const std::string printed = PrintLayout(*load.station);
  // A step within the route's own area is printed without an area, as the first two are; the two
  // that lead into area 2 carry its number.
  EXPECT_NE(printed.find("[[area.route]]\nkey = 0\nsteps = [\n"
                         "  { element = 1, state = \"diverging\" },\n"
                         "  { element = 2, state = \"clear\" },\n"
                         "  { area = 2, element = 1, state = \"diverging\" },\n"
                         "  { area = 2, element = 3, state = \"lower\" },\n]\n"),
            std::string::npos)
      << printed;
  const std::string report = LayoutReport(*load.station, "cross_area.toml", {});
  EXPECT_NE(report.find("  0  route               sets 1 diverging, 2 clear, 1 in area 2 "
                        "diverging, 3 in area 2 lower\n"),
            std::string::npos)
      << report;
  // Area 1 gets no special treatment: a route that lies elsewhere names it like any other area.
  EXPECT_NE(report.find("  6  route               sets 1 in area 1 straight, 2 in area 1 stop\n"),
            std::string::npos)
      << report;
}

TEST(LayoutOptionTest, AStationOfAreasPrintsBackInTheAreaForm) {
  const std::string file = Written(kTwoAreas, "layout_option_areas_print.toml");
  const LayoutLoad original = LoadLayoutFile(file);
  std::filesystem::remove(file);
  ASSERT_TRUE(original.station);
  const std::string printed = PrintLayout(*original.station);
  EXPECT_NE(printed.find("[[area]]\nname = \"Schattenbahnhof\"\n"), std::string::npos);
  EXPECT_NE(printed.find("[[area.route]]\nkey = 7\n"), std::string::npos);
  // The line break in front limits the search to a table header at the start of a line, so
  // elements must not appear outside their areas.
  EXPECT_EQ(printed.find("\n[[element]]"), std::string::npos);
  const LayoutLoad reloaded = ParseLayout(printed);
  ASSERT_TRUE(reloaded.station);
  EXPECT_EQ(*reloaded.station, *original.station);
  // Printing the reloaded station must give the same text again, so the printed form is stable.
  EXPECT_EQ(PrintLayout(*reloaded.station), printed);

  // One area keeps the form without [[area]], unless it has a name to keep.
  Station one = *original.station;
  // Cutting the copy down to its first area and clearing the name gives a station that the short
  // form can hold completely.
  one.areas.resize(1);
  one.areas[0].name.clear();
  EXPECT_EQ(PrintLayout(one).find("[[area]]"), std::string::npos);
  one.areas[0].name = "Talheim";
  const LayoutLoad named = ParseLayout(PrintLayout(one));
  ASSERT_TRUE(named.station);
  // The short form has no place for the name, so this equality fails if the printer picks it for a
  // named area.
  EXPECT_EQ(*named.station, one);
}

TEST(LayoutOptionTest, SoundFileBecomesTheStation) {
  Settings settings;
  settings.layoutFile = kTalheim;
  EXPECT_FALSE(ApplyLayoutFile(settings));
  ASSERT_NE(settings.station, nullptr);
  // The entries stand for the keys A, S and D. The 0 in the middle means no decoder on S, which
  // the check report for the same file lists among the keys that do nothing.
  EXPECT_EQ(settings.station->decoderAddresses, (std::vector<int16_t>{50, 0, 60}));
}

// The layout has two independent errors, and both must come out of one run, so loading may not
// stop at the first. The missing table has no place of its own and is reported at 1:1; the bad
// address is reported at 3:5, where the 0 of "Q = 0" stands.
TEST(LayoutOptionTest, EveryErrorOnALineOfItsOwnAndStatusTwo) {
  const std::filesystem::path file = testing::TempDir() + "layout_option_test.toml";
  std::ofstream(file) << "diagram = ''\n[locomotives]\nQ = 0\n";
  Settings settings;
  settings.layoutFile = file.string();
  const std::optional<CommandLineExit> exit = ApplyLayoutFile(settings);
  std::filesystem::remove(file);
  ASSERT_TRUE(exit);
  EXPECT_EQ(exit->status, 2);
  EXPECT_EQ(exit->output,
            "stellpult: " + file.string() +
                ":1:1: no [decoders] table; the desk starts with the decoder on A selected, so "
                "give A = a decoder address 1 to 80\n"
                "stellpult: " +
                file.string() +
                ":3:5: Q 0 is out of range; allowed is a locomotive address 1 to 80\n");
  EXPECT_EQ(settings.station, nullptr);
}

TEST(LayoutOptionTest, CheckShowsTheDeskAndEveryKey) {
  Settings settings;
  settings.layoutFile = kTalheim;
  settings.checkLayoutOnly = true;
  const std::optional<CommandLineExit> exit = ApplyLayoutFile(settings);
  ASSERT_TRUE(exit);
  EXPECT_EQ(exit->status, 0);
  const std::string& report = exit->output;
  const size_t legend = report.find("\nKeys:\n");
  ASSERT_NE(legend, std::string::npos) << report;
  // Rows 1 to 24 of the desk before any selection (no address in the panels yet), rows 1 to 12
  // under the two lines of column numbers, each after its row number, and a blank line between
  // them and the panels.
  const std::string picture = report.substr(0, legend);
  // The position in legend is that of the line break before "Keys:", so this break is not part of
  // picture and is not counted.
  EXPECT_EQ(std::count(picture.begin(), picture.end(), '\n'), 2 + 24 + 1);
  EXPECT_TRUE(
      picture.starts_with("          1         2         3         4         5         6"
                          "         7\n"
                          "  2345678901234567890123456789012345678901234567890123456789"
                          "01234567890123456789\n"
                          " 1═════"))
      << picture;
  // Row numbers are right-aligned to two characters, hence the blank before 2 and none before 12.
  EXPECT_NE(picture.find("\n 2   Bahnhof Talheim  "), std::string::npos);
  EXPECT_NE(picture.find("\n12═════"), std::string::npos);
  EXPECT_NE(picture.find("║│LOK    ││FKT    │║"), std::string::npos);
  EXPECT_NE(picture.find("║│Sonderfkt-Nr:   │║"), std::string::npos);
  // Comparing through to the end of the output also proves that no notes follow for this layout.
  // Route steps appear in sequence, not sorted by element: key 8 sets 1, 5, 4, 3, 6.
  EXPECT_EQ(report.substr(legend),
            "\nKeys:\n"
            "  1  turnout-down        accessory 11\n"
            "  2  turnout-up          accessory 12\n"
            "  3  signal              accessory 21\n"
            "  4  signal-two-green    accessory 22\n"
            "  5  three-way           accessories 31 and 32\n"
            "  6  signal-two-address  accessories 41 and 42\n"
            "  8  route               sets 1 straight, 5 straight, 4 stop, 3 clear, 6 "
            "clear-second-lamp\n"
            "  9  route               sets 1 diverging, 2 diverging, 3 stop, 5 lower, 4 clear, "
            "6 clear\n"
            "  Q  locomotive 3\n"
            "  W  locomotive 7\n"
            "  E  locomotive 12\n"
            "  R  locomotive 64\n"
            "  A  decoder 50\n"
            "  D  decoder 60\n"
            "  F G H J  functions F1 to F4 of the selected decoder\n"
            "  X Y C V  faster, slower, stop and reverse, light of the selected locomotive\n"
            "Keys that do nothing here: 0 7 T Z U I O P S\n");
  EXPECT_EQ(settings.station, nullptr) << "a check starts no desk";
}

TEST(LayoutOptionTest, CheckNamesWhatLooksWrong) {
  const std::filesystem::path file = testing::TempDir() + "layout_option_notes.toml";
  std::ifstream in(kTalheim);
  // The extra parentheses around the first iterator keep this from being parsed as the declaration
  // of a function.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Q already has locomotive 3, so W = 3 makes a duplicate. Old and new text are both five
  // characters long, so no position in the file moves. If the layout no longer contained "W = 7",
  // find would return npos and replace would throw std::out_of_range.
  text.replace(text.find("W = 7"), 5, "W = 3");
  std::ofstream(file) << text;
  Settings settings;
  settings.layoutFile = file.string();
  settings.checkLayoutOnly = true;
  const std::optional<CommandLineExit> exit = ApplyLayoutFile(settings);
  std::filesystem::remove(file);
  ASSERT_TRUE(exit);
  // A note is not an error, so the status stays 0.
  EXPECT_EQ(exit->status, 0);
  EXPECT_TRUE(exit->output.ends_with("\nNotes:\n  " + file.string() +
                                     ":115:1: locomotive 3 is on Q and on W\n"))
      << exit->output;
}

}  // namespace

namespace {

// The desk starts with a layout that has notes, and says them first; --check-layout lists them.
TEST(LayoutOptionTest, NotesAreSaidAndTheDeskStartsAllTheSame) {
  const std::filesystem::path file = testing::TempDir() + "layout_option_hidden_text.toml";
  std::ofstream(file) << "diagram = '''\n Lokschuppen\n'''\n[[element]]\nkey = 1\n"
                         "kind = \"turnout-down-from-right\"\nrow = 2\ncolumn = 2\naddress = 1\n"
                         "[locomotives]\nQ = 3\n[decoders]\nA = 4\n";
  const std::string hides =
      "the symbol of element 1 hides \"Loks\" of the diagram (screen row 2, columns 3 to 6); "
      "move the element or the text";
  // The same file goes through a start and a check with separate settings, as each call leaves its
  // result in a different place: the start in layoutNotes, the check in the output.
  Settings desk;
  desk.layoutFile = file.string();
  const std::optional<CommandLineExit> started = ApplyLayoutFile(desk);
  Settings check;
  check.layoutFile = file.string();
  check.checkLayoutOnly = true;
  const std::optional<CommandLineExit> checked = ApplyLayoutFile(check);
  std::filesystem::remove(file);
  EXPECT_FALSE(started);
  EXPECT_NE(desk.station, nullptr);
  // A start puts the program name and the word "note:" around the position, while the check lists
  // the same note under its heading without either.
  EXPECT_EQ(desk.layoutNotes, "stellpult: " + file.string() + ":2:2: note: " + hides + "\n");
  ASSERT_TRUE(checked);
  EXPECT_EQ(checked->status, 0);
  EXPECT_NE(checked->output.find("\nNotes:\n  " + file.string() + ":2:2: " + hides + "\n"),
            std::string::npos)
      << checked->output;
}

}  // namespace
