// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/station_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/two_area_station.h"

namespace {

// A small station: one turnout, one route key with its route, one locomotive, one decoder.
// The line numbers of the cases below refer to this text.
constexpr std::string_view kSmall = R"(diagram = '''
 Bahnhof Klein
 ╞═════════════════
'''
[[element]]
key = 1
kind = "turnout-down"
row = 4
column = 5
address = 1

[[element]]
key = 7
kind = "route"
row = 5
column = 12

[[route]]
key = 7
steps = [{ element = 1, state = "diverging" }]

[locomotives]
Q = 3

[decoders]
A = 4
)";

/// kSmall with `from` replaced by `to` (which must occur exactly once).
std::string Changed(std::string_view from, std::string_view to, std::string text = {}) {
  // An empty text stands for kSmall, so a single change names only from and to. Calls nest for
  // several changes: the inner one runs first, and its result is the text that the outer one
  // searches.
  if (text.empty()) text = kSmall;
  const size_t at = text.find(from);
  // EXPECT and not ASSERT, because ASSERT returns without a value and this function returns a
  // string. When from is missing, at is npos and replace() below throws std::out_of_range, so a
  // case cannot run on unchanged text.
  EXPECT_NE(at, std::string::npos) << from;
  // Uniqueness is why some callers pass more than the words they change: kSmall holds key = 7
  // twice, in the element and in the route, so they search for it together with the line before or
  // after it.
  EXPECT_EQ(text.find(from, at + 1), std::string::npos) << from;
  return text.replace(at, from.size(), to);
}

// The fixed name f stands for the file, so the expected texts begin with f:line:column: and one
// string checks place and wording together.
std::vector<std::string> Shown(const std::vector<LayoutProblem>& problems) {
  std::vector<std::string> shown;
  for (const LayoutProblem& problem : problems) shown.push_back(FormatProblem("f", problem));
  return shown;
}

// An element takes five numbers: key, column less one, row less one, a number for the kind, and
// the address. Turnout 1 at row 4, column 5 on accessory 1 gives 1, 4, 3, 2, 1; route key 7 at row
// 5, column 12 gives 7, 11, 4, 8, 0, with 0 because it has no accessory. Three 999 end the table.
TEST(LayoutFileTest, SmallStationLoadsIntoTheTablesRows) {
  const LayoutLoad load = ParseLayout(kSmall);
  ASSERT_TRUE(load.station) << testing::PrintToString(Shown(load.errors));
  EXPECT_TRUE(load.notes.empty());
  const Station& station = *load.station;
  // Origins are one above and one left of the symbol's first cell.
  EXPECT_EQ(station.areas[0].elementPlacement,
            (std::vector<int16_t>{1, 4, 3, 2, 1, 7, 11, 4, 8, 0, 999, 999, 999}));
  // Route key 7, one step: the own area (0), element 1, diverging (1); the end row.
  EXPECT_EQ(station.areas[0].routes, (std::vector<int16_t>{7, 1, 0, 1, 1, 999, 999, 999}));
  // Ten places, one for each locomotive key, with Q first; 0 marks a key without a locomotive. The
  // three decoder places below follow A, S, D in the same way.
  EXPECT_EQ(station.locomotiveKeys, (std::vector<int16_t>{3, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(station.decoderAddresses, (std::vector<int16_t>{4, 0, 0}));
  const auto row = [&](int r) {
    return std::string(station.areas[0].diagram[static_cast<size_t>(r)].begin(),
                       station.areas[0].diagram[static_cast<size_t>(r)].end());
  };
  EXPECT_EQ(row(0), " Bahnhof Klein" + std::string(64, ' '));
  // A cell holds one byte, the code page 437 code of the character, not its three bytes of UTF-8.
  // It is the second cell because the line begins with a space.
  EXPECT_EQ(static_cast<int>(station.areas[0].diagram[1][1]), 198);  // ╞
  EXPECT_EQ(row(2), std::string(78, ' ')) << "missing lines are blank";
}

// One faulty text with the complete list of errors it must give, in order. The rule names the case
// in a failure message and has no part in the comparison. Four tests below fill their tables with
// it.
struct BadFile {
  std::string rule;
  std::string text;
  std::vector<std::string> errors;
};

// The whole list is compared, so an error too many fails a case just as a missing one does. Some
// cases change one place and expect two errors: with key = 10 the element is refused at 6:7, and
// the step at 20:22 then names element 1, which no element is on any more. A case with a single
// error shows that its fault causes no further ones.
TEST(LayoutFileTest, EveryFaultIsNamedWithItsPlaceAndWhatIsAllowed) {
  const std::string kinds =
      "turnout-down, turnout-up, turnout-up-from-left, turnout-down-from-right, signal, "
      "signal-two-green, signal-two-address, three-way, three-way-from-left, route";
  // Shared by the cases where no value can be read at all, such as x = = 1 or a kind without
  // quotes, and by the number that does not fit into 64 bits.
  const std::string values =
      "give a whole number such as 12, a text in quotes such as \"signal\", or a list in [ ]";
  const std::vector<BadFile> cases = {
      {"TOML syntax comes alone, whatever else is wrong",
       Changed("address = 1", "address = 0\nx = = 1"),
       {"f:11:5: no value the layout file knows; " + values}},
      {"missing field",
       Changed("address = 1\n", ""),
       {"f:5:1: [[element]] has no address; give an accessory address 1 to 256"}},
      {"unknown field, with the field it stands for missing",
       Changed("address = 1", "adress = 1"),
       {"f:5:1: [[element]] has no address; give an accessory address 1 to 256",
        "f:10:1: unknown field 'adress' in [[element]]; did you mean 'address'?"}},
      {"unknown key at the top",
       "station = \"Klein\"\n" + std::string(kSmall),
       {"f:1:1: unknown key 'station'; a layout has name, diagram, [[element]], [[route]], "
        "[[area]], [locomotives] and [decoders]"}},
      {"unknown kind",
       Changed("\"turnout-down\"", "\"turnout\""),
       {"f:7:8: unknown kind 'turnout'; allowed: " + kinds}},
      {"element key twice",
       std::string(kSmall) +
           "\n[[element]]\nkey = 1\nkind = \"signal\"\nrow = 8\ncolumn = 30\naddress = 2\n",
       {"f:29:7: element key 1 is given twice (first at line 6); each digit key works one "
        "element"}},
      {"element key out of range",
       Changed("key = 1", "key = 10"),
       {"f:6:7: key 10 is out of range; allowed is a digit key 0 to 9",
        "f:20:22: the step names element 1, but no element is on key 1"}},
      {"a route key on a key that another element takes",
       Changed("key = 7\nkind", "key = 1\nkind",
               Changed("[[route]]\nkey = 7", "[[route]]\nkey = 1")),
       {"f:13:7: element key 1 is given twice (first at line 6); each digit key works one "
        "element",
        "f:19:7: [[route]] for key 1, but element 1 is a turnout-down; a route belongs to an "
        "element of kind \"route\""}},
      {"a route key out of range",
       Changed("[[route]]\nkey = 7", "[[route]]\nkey = 10"),
       {"f:12:1: element 7 is a route key, but no [[route]] has key = 7; give its steps",
        "f:19:7: key 10 is out of range; allowed is the digit key 0 to 9 of an element of kind "
        "\"route\""}},
      {"route key without its route",
       Changed("[[route]]\nkey = 7\nsteps = [{ element = 1, state = \"diverging\" }]\n", ""),
       {"f:12:1: element 7 is a route key, but no [[route]] has key = 7; give its steps"}},
      {"route for a key whose element is no route key",
       Changed("key = 7\nkind = \"route\"", "key = 7\nkind = \"signal\"\naddress = 2"),
       {"f:20:7: [[route]] for key 7, but element 7 is a signal; a route belongs to an element "
        "of kind \"route\""}},
      {"route key twice",
       std::string(kSmall) + "\n[[route]]\nkey = 7\nsteps = []\n",
       {"f:29:7: route key 7 is given twice (first at line 19)"}},
      {"step naming a missing element",
       Changed("element = 1,", "element = 2,"),
       {"f:20:22: the step names element 2, but no element is on key 2"}},
      {"step naming a route",
       Changed("element = 1,", "element = 7,"),
       {"f:20:22: the step names element 7, a route key; steps set turnouts and signals"}},
      {"state the kind does not have",
       Changed("\"diverging\"", "\"clear\""),
       {"f:20:33: state 'clear' is not a state of element 1 (turnout-down); allowed: straight, "
        "diverging"}},
      {"twenty-one steps",
       Changed(
           "steps = [{ element = 1, state = \"diverging\" }]",
           "steps = [" +
               [] {
                 std::string steps;
                 // The column in the expected error comes from these lengths: "steps = [" takes 9
                 // characters and each step with its comma 36, so twenty steps end at 9 + 20 * 36
                 // = 729 and the twenty-first, the one refused, begins at 730. Other text in the
                 // step would move it. TOML allows the comma after the last item of a list.
                 for (int i = 0; i < 21; ++i) steps += "{ element = 1, state = \"straight\" },";
                 return steps;
               }() +
               "]"),
       {"f:20:730: more than 20 steps; a route sets at most 20"}},
      {"a step naming a second area in a station of one",
       Changed("{ element = 1,", "{ area = 2, element = 1,"),
       {"f:20:19: the step names area 2, but this station has one area"}},
      {"accessory address out of range",
       Changed("address = 1", "address = 257"),
       {"f:10:11: address 257 is out of range; allowed is an accessory address 1 to 256"}},
      // Taken as an int first, they would wrap to accessory 1 and locomotive 3.
      {"numbers past the range of an int",
       Changed("address = 1", "address = 4294967297", Changed("Q = 3", "Q = -4294967293")),
       {"f:10:11: address 4294967297 is out of range; allowed is an accessory address 1 to 256",
        "f:23:5: Q -4294967293 is out of range; allowed is a locomotive address 1 to 80"}},
      {"a three-way turnout on one accessory twice",
       Changed("\"turnout-down\"", "\"three-way\"",
               Changed("address = 1", "address = 1\nsecond-address = 1",
                       Changed("\"diverging\"", "\"upper\""))),
       {"f:11:18: second-address 1 is the element's address too; a three-way turnout sets its "
        "three ways on two accessories, so give another one"}},
      {"locomotive and decoder addresses out of range",
       Changed("A = 4", "A = 81", Changed("Q = 3", "Q = 0")),
       {"f:23:5: Q 0 is out of range; allowed is a locomotive address 1 to 80",
        "f:26:5: A 81 is out of range; allowed is a decoder address 1 to 80"}},
      {"address on a route key",
       Changed("column = 12", "column = 12\naddress = 3"),
       {"f:17:11: a route key switches no accessory; remove address"}},
      {"second address where the kind has none",
       Changed("address = 1", "address = 1\nsecond-address = 2"),
       {"f:11:18: second-address is only for signal-two-address, three-way and "
        "three-way-from-left; remove it"}},
      {"no second address where the kind needs one",
       Changed("\"turnout-down\"", "\"three-way\""),
       {"f:5:1: [[element]] has no second-address; give an accessory address 1 to 256",
        "f:20:33: state 'diverging' is not a state of element 1 (three-way); allowed: upper, "
        "straight, lower"}},
      {"symbol below the frame",
       Changed("row = 4", "row = 10"),
       {"f:8:7: row 10 is out of range; allowed is a screen row 2 to 9 (the turnout-down "
        "symbol is 5 wide and 3 high and must lie inside the frame)"}},
      {"symbol beyond the frame",
       Changed("column = 12", "column = 78"),
       {"f:16:10: column 78 is out of range; allowed is a screen column 2 to 77 (the route "
        "symbol is 3 wide and 1 high and must lie inside the frame)"}},
      {"symbols overlapping",
       Changed("column = 12", "column = 8"),
       {"f:15:7: the symbol of element 7 overlaps the symbol of element 1 (line 5) at row 5, "
        "column 8; symbols must not share a cell"}},
      {"diagram line too long",
       Changed(" Bahnhof Klein", std::string(79, '=')),
       {"f:2:79: diagram line 1 is longer than 78 characters; the frame holds 78 (screen "
        "columns 2 to 79)"}},
      {"too many diagram lines",
       Changed(" Bahnhof Klein", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10"),
       {"f:12:1: the diagram has more than 10 lines; the desk frame holds 10 (screen rows 2 to "
        "11)"}},
      {"a character without a glyph",
       Changed("Bahnhof", "Bahnhof ★"),
       {"f:2:10: '★' (U+2605) is not a character the desk can show; use the characters of "
        "code page 437, such as the track lines ═ ║ ╔ ╗ ╚ ╝ ╦ ╩ ╬ ╞ ╡ ─ │ ┌ ┐ └ ┘, letters and "
        "digits"}},
      {"a right-to-left isolate, shown escaped",
       Changed("Bahnhof", "Bahnhof \u2067"),
       {"f:2:10: '\\u2067' (U+2067) is not a character the desk can show; use the characters "
        "of code page 437, such as the track lines ═ ║ ╔ ╗ ╚ ╝ ╦ ╩ ╬ ╞ ╡ ─ │ ┌ ┐ └ ┘, letters "
        "and digits"}},
      {"a tab",
       Changed(" Bahnhof", "\tBahnhof"),
       {"f:2:1: a tab in the diagram; use spaces, a tab has no width of its own on the desk"}},
      {"an escape in a basic string",
       Changed("diagram = '''\n Bahnhof Klein\n ╞═════════════════\n'''",
               "diagram = \"Bahnhof\\nKlein\"\n\n\n"),
       {"f:1:19: an escape in the diagram; write the diagram between ''' and ''', where every "
        "character stands for itself"}},
      {"no diagram",
       Changed("diagram = '''\n Bahnhof Klein\n ╞═════════════════\n'''", "\n\n\n"),
       {"f:1:1: no diagram; give the picture inside the desk frame as diagram = '''…''' (at most "
        "10 lines of 78 characters)"}},
      {"no Q",
       Changed("Q = 3", "W = 3"),
       {"f:22:1: [locomotives] has no Q; the desk starts with the locomotive on Q selected, so "
        "give "
        "Q = a locomotive address 1 to 80"}},
      {"no decoders at all",
       Changed("[decoders]\nA = 4\n", ""),
       {"f:1:1: no [decoders] table; the desk starts with the decoder on A selected, so give A = a "
        "decoder address 1 to 80"}},
      {"the same letter in both cases",
       Changed("Q = 3", "Q = 3\nq = 4"),
       {"f:24:1: Q is given twice (first at line 23); upper and lower case are one key"}},
      {"a key that selects nothing",
       Changed("A = 4", "A = 4\nF = 5"),
       {"f:27:1: unknown key 'F' in [decoders]; the keys are A S D, in either case"}},
      {"wrong types",
       Changed("row = 4", "row = \"4\"", Changed("kind = \"turnout-down\"", "kind = 2")),
       {"f:7:8: kind must be a text in quotes, one of " + kinds,
        "f:8:7: row must be a whole number, a screen row 2 to 11"}},
      {"steps not a list",
       Changed("steps = [{ element = 1, state = \"diverging\" }]", "steps = 1"),
       {"f:20:9: steps must be a list in [ ], of 0 to 20 steps such as { element = 1, state = "
        "\"straight\" }"}},
      // Characters that the parser's own whitespace test once did not expect.
      {"an umlaut after a value",
       Changed("Q = 3", "Q = 3 ä"),
       {"f:23:7: only a comment (# …) may follow a value on its line; found 'ä'"}},
      {"a variation selector where a key belongs",
       Changed("[decoders]", "\uFE0F\n[decoders]"),
       {"f:25:1: a line holds key = value, a [table] or [[table]] header, or a # comment; found "
        "'\uFE0F'"}},
      {"an empty file lacks every part, at its start",
       "",
       {"f:1:1: no diagram; give the picture inside the desk frame as diagram = '''…''' (at "
        "most 10 lines of 78 characters)",
        "f:1:1: no [locomotives] table; the desk starts with the locomotive on Q selected, so "
        "give Q = a locomotive address 1 to 80",
        "f:1:1: no [decoders] table; the desk starts with the decoder on A selected, so give A "
        "= a decoder address 1 to 80"}},
      // TOML syntax in the desk's words, at the place to mend.
      {"a string not closed on its line",
       Changed("kind = \"turnout-down\"", "kind = \"turnout-down"),
       {"f:7:21: a string is not closed on its line; end it with its quote, or write a text of "
        "several lines between ''' and '''"}},
      {"a string not closed at the end of the file",
       std::string(kSmall) + "x = 'abc",
       {"f:27:9: a string is not closed on its line; end it with its quote"}},
      {"a diagram without its closing quotes, at the opening ones",
       Changed("'''\n[[element]]", "\n[[element]]"),
       {"f:1:11: the text that starts with ''' here is not closed; end it with ''', as the "
        "diagram ends with a line of '''"}},
      // The printed built-in file says where the picture goes between ''' lines.
      {"a diagram without its closing quotes, after a comment that shows them",
       "# the picture between ''' lines\n" + Changed("'''\n[[element]]", "\n[[element]]"),
       {"f:2:11: the text that starts with ''' here is not closed; end it with ''', as the "
        "diagram ends with a line of '''"}},
      {"a text of several lines in double quotes, not closed",
       Changed("kind = \"turnout-down\"", "kind = \"\"\"turnout-down"),
       {"f:7:8: the text that starts with \"\"\" here is not closed; end it with \"\"\""}},
      {"a key given twice, with the line of the first",
       Changed("Q = 3", "Q = 3\nW = 4\n  Q = 5"),
       {"f:25:3: Q is given twice (first at line 23)"}},
      {"a field given twice in an [[element]]",
       Changed("row = 4", "row = 4\nrow = 5"),
       {"f:9:1: row is given twice (first at line 8)"}},
      {"a field given twice in a step",
       Changed("element = 1,", "element = 1, element = 2,"),
       {"f:20:25: element is given twice (first at line 20)"}},
      {"a table given twice",
       std::string(kSmall) + "[locomotives]\nW = 4\n",
       {"f:27:1: [locomotives] is given twice (first at line 22)"}},
      {"a table where a list of tables is",
       std::string(kSmall) + "[route]\nkey = 8\n",
       {"f:27:1: [route] clashes with route (line 18); a name is given once, as a [table], as a "
        "list of [[tables]] or as a value"}},
      {"an area's element before any area, at the element",
       "[[area.element]]\nkey = 1\n\n" + std::string(kSmall) + "\n[[area]]\nname = \"A\"\n",
       {"f:1:1: [[area.element]] comes before any [[area]]; give it below the [[area]] it "
        "belongs to (the first [[area]] is at line 31)"}},
      {"lists nested past the parser's depth",
       "x = " + std::string(300, '[') + std::string(300, ']') + "\n" + std::string(kSmall),
       {"f:1:261: lists and tables nested more than 256 deep; a layout file needs no more than a "
        "route's list of steps, each step a table in { }"}},
      {"a text without quotes",
       Changed("\"turnout-down\"", "turnout-down"),
       {"f:7:9: no value the layout file knows; " + values}},
      {"a number with letters",
       Changed("row = 4", "row = 4a"),
       {"f:8:8: a whole number is written in digits, without leading zeros, such as 12; found "
        "'a'"}},
      {"a number past 64 bits",
       Changed("row = 4", "row = 99999999999999999999"),
       {"f:8:27: a number far too large for any field; " + values}},
      {"a key without =",
       Changed("row = 4", "row 4"),
       {"f:8:5: a key is followed by = and its value, as in key = 1; found '4'"}},
      {"a table header not closed",
       Changed("[decoders]", "[decoders"),
       {"f:25:10: a table header is written on one line, as [locomotives] or [[element]]; found "
        "the end of the line"}},
      {"a step not closed on its line",
       Changed("state = \"diverging\" }]", "state = \"diverging\"\n}]"),
       {"f:20:44: a table in { } is written on one line, its fields separated by commas, as in "
        "{ element = 1, state = \"straight\" }; found the end of the line"}},
      {"a list of steps not closed before the next table",
       Changed("state = \"diverging\" }]", "state = \"diverging\" },\n"),
       {"f:23:2: a table header inside a list: the list in [ ] above it is not closed with ]"}},
      {"a control character in a string",
       Changed("\"turnout-down\"",
               "\"turnout\x01"
               "down\""),
       {"f:7:16: a control character in a string ('\\x01'); a string holds printable "
        "characters only"}},
      {"an escape TOML does not know",
       Changed("\"turnout-down\"", "\"turnout\\qdown\""),
       {"f:7:17: an escape that TOML does not know; write \\\\ for a backslash, or the text "
        "between ' quotes, where every character stands for itself"}},
      {"bytes that are no UTF-8",
       Changed("Bahnhof", "Bahnhof \xff"),
       {"f:2:10: bytes that are not UTF-8; save the layout file as UTF-8 text"}},
      // Well-formed in shape, so only the second byte's range finds them, not the end of the file.
      {"a surrogate in UTF-8 form",
       Changed("Bahnhof", "Bahnhof \xed\xa0\x80"),
       {"f:2:10: bytes that are not UTF-8; save the layout file as UTF-8 text"}},
      {"an overlong form",
       Changed("Bahnhof", "Bahnhof \xe0\x80\xaf"),
       {"f:2:10: bytes that are not UTF-8; save the layout file as UTF-8 text"}},
      {"a code point past U+10FFFF",
       Changed("Bahnhof", "Bahnhof \xf4\x90\x80\x80"),
       {"f:2:10: bytes that are not UTF-8; save the layout file as UTF-8 text"}},
      {"a carriage return alone",
       Changed("kind = \"turnout-down\"", "kind = \"turnout-down\"\r "),
       {"f:7:23: a carriage return without a line feed; save the file with Unix (LF) or Windows "
        "(CR LF) line ends"}},
      {"what the desk has no words for keeps the parser's",
       Changed("\"turnout-down\"", "\"\\ud800\""),
       {"f:7:15: not valid TOML here: unicode surrogates (U+D800 - U+DFFF) are explicitly "
        "prohibited"}},
      {"bidirectional controls in a quoted key are shown escaped",
       "\"Q\u202e1 = \" = 1\n" + std::string(kSmall),
       {"f:1:1: unknown key 'Q\\u202e1 = '; a layout has name, diagram, [[element]], [[route]], "
        "[[area]], [locomotives] and [decoders]"}},
      {"control characters in a quoted key are shown escaped",
       "\"a\\u001b[2J\" = 1\n" + std::string(kSmall),
       {"f:1:1: unknown key 'a\\x1b[2J'; a layout has name, diagram, [[element]], [[route]], "
        "[[area]], [locomotives] and [decoders]"}},
  };
  // EXPECT lets the loop go on to the remaining cases, and the messages carry the rule, since a
  // failure is reported at the same source line whichever case it came from.
  for (const BadFile& c : cases) {
    const LayoutLoad load = ParseLayout(c.text);
    EXPECT_FALSE(load.station) << c.rule;
    EXPECT_EQ(Shown(load.errors), c.errors) << c.rule;
  }
}

TEST(LayoutFileTest, SuspiciousButSoundLayoutsLoadWithNotes) {
  const std::string text =
      Changed("Q = 3", "Q = 3\nw = 7\nE = 3",
              std::string(kSmall) +
                  "\n[[element]]\nkey = 0\nkind = \"signal\"\nrow = 8\ncolumn = 30\naddress = 1\n");
  const LayoutLoad load = ParseLayout(text);
  ASSERT_TRUE(load.station) << testing::PrintToString(Shown(load.errors));
  EXPECT_EQ(Shown(load.notes),
            (std::vector<std::string>{
                "f:25:1: locomotive 3 is on Q and on E",
                "f:35:11: element 0 switches accessory 1, and so does element 1 (line 10)"}));
  // The w is written in lower case and still lands in the second place. E keeps its 3 although Q
  // has the same locomotive: the note changes nothing in the table.
  EXPECT_EQ(load.station->locomotiveKeys, (std::vector<int16_t>{3, 7, 3, 0, 0, 0, 0, 0, 0, 0}));
}

std::string ChangedAreas(std::string_view from, std::string_view to) {
  return Changed(from, to, std::string(kTwoAreas));
}

// Both areas have an element on key 1, each with its own kind and address: a digit key has to be
// unique only within its area. The numbers are laid out as for kSmall; here the kind number is 2
// for the turnout of the first area and 4 for the signal of the second.
TEST(LayoutFileTest, AreasLoadEachWithItsOwnPictureElementsAndRoutes) {
  const LayoutLoad load = ParseLayout(kTwoAreas);
  ASSERT_TRUE(load.station) << testing::PrintToString(Shown(load.errors));
  const Station& station = *load.station;
  ASSERT_EQ(station.areas.size(), 2u);
  EXPECT_EQ(station.areas[0].name, "Talheim");
  EXPECT_EQ(station.areas[1].name, "Schattenbahnhof");
  EXPECT_EQ(station.areas[0].elementPlacement,
            (std::vector<int16_t>{1, 4, 3, 2, 1, 999, 999, 999}));
  EXPECT_EQ(station.areas[1].elementPlacement,
            (std::vector<int16_t>{1, 4, 3, 4, 2, 7, 11, 7, 8, 0, 999, 999, 999}));
  // An area without routes has just the end row. In the second area the route of key 7 has one
  // step: own area 0, element 1 and state 1, which is stop for a signal as it is diverging for a
  // turnout.
  EXPECT_EQ(station.areas[0].routes, (std::vector<int16_t>{999, 999, 999}));
  EXPECT_EQ(station.areas[1].routes, (std::vector<int16_t>{7, 1, 0, 1, 1, 999, 999, 999}));
  EXPECT_EQ(station.areas[1].diagram[0][1], 'S');
  EXPECT_TRUE(load.notes.empty());

  // One [[area]] is a station of one area, its name optional.
  const LayoutLoad single =
      ParseLayout("[[area]]\ndiagram = '''\n X\n'''\n[locomotives]\nQ = 3\n[decoders]\nA = 4\n");
  // The name is required only from two areas on, where leaving it out is an error; a single area
  // without one loads with an empty name. This text has no element and no route either, which is
  // no fault.
  ASSERT_TRUE(single.station) << testing::PrintToString(Shown(single.errors));
  EXPECT_EQ(single.station->areas.size(), 1u);
  EXPECT_EQ(single.station->areas[0].name, "");
}

// A name close to a known one is answered with that name in place of the list of allowed ones; one
// far from them keeps the list. turnout-downn is one letter off and gets the answer, while plain
// turnout in the table of faults above gets the list. A misspelt field also leaves the right one
// missing, so stat for state gives two errors.
TEST(LayoutFileTest, MisspeltNamesAreAnsweredWithTheNameMeant) {
  // In the case of [locomotive] the missing table is reported at 1:1, since it has no place of its
  // own, and the unknown name at 22:2, its first letter after the bracket.
  const std::vector<BadFile> cases = {
      {"a kind one letter off",
       Changed("\"turnout-down\"", "\"turnout-downn\""),
       {"f:7:8: unknown kind 'turnout-downn'; did you mean 'turnout-down'?"}},
      {"a kind in capitals",
       Changed("\"turnout-down\"", "\"Turnout-Down\""),
       {"f:7:8: unknown kind 'Turnout-Down'; did you mean 'turnout-down'?"}},
      {"a state with two letters swapped",
       Changed("\"diverging\"", "\"divreging\""),
       {"f:20:33: state 'divreging' is not a state of element 1 (turnout-down); did you mean "
        "'diverging'?"}},
      {"a state far from every state keeps the list",
       Changed("\"diverging\"", "\"left\""),
       {"f:20:33: state 'left' is not a state of element 1 (turnout-down); allowed: straight, "
        "diverging"}},
      {"a field of a step",
       Changed("state = \"diverging\"", "stat = \"diverging\""),
       {"f:20:10: a step has no state; give one of straight, diverging",
        "f:20:25: unknown field 'stat' in a step; did you mean 'state'?"}},
      {"a field far from every field keeps the list",
       Changed("address = 1", "address = 1\ncolour = 2"),
       {"f:11:1: unknown field 'colour' in [[element]]; allowed: key, kind, row, column, "
        "address, second-address"}},
      {"a key at the top",
       Changed("[locomotives]", "[locomotive]"),
       {"f:1:1: no [locomotives] table; the desk starts with the locomotive on Q selected, so "
        "give Q = a locomotive address 1 to 80",
        "f:22:2: unknown key 'locomotive'; did you mean 'locomotives'?"}},
  };
  for (const BadFile& c : cases) {
    const LayoutLoad load = ParseLayout(c.text);
    EXPECT_FALSE(load.station) << c.rule;
    EXPECT_EQ(Shown(load.errors), c.errors) << c.rule;
  }
}

TEST(LayoutFileTest, AreaFaultsAreNamedWithTheirPlace) {
  std::string tenAreas;
  for (int i = 1; i <= 10; ++i) {
    tenAreas += "[[area]]\nname = \"A" + std::to_string(i) + "\"\ndiagram = ''\n";
  }
  // Without these two tables the case would also report them as missing.
  tenAreas += "[locomotives]\nQ = 3\n[decoders]\nA = 4\n";
  const std::string mixed =
      "f:41:1: this file gives its station both as [[area]] tables and as diagram, [[element]] "
      "and [[route]] at the top (first at line 1); write every area as an [[area]], or leave "
      "[[area]] out for a station of one area";
  const std::vector<BadFile> cases = {
      {"the one-area form after [[area]]",
       std::string(kTwoAreas) +
           "\n[[element]]\nkey = 2\nkind = \"signal\"\nrow = 4\ncolumn = 20\naddress = 5\n",
       {mixed}},
      {"[[area]] after the one-area form",
       "diagram = ''\n" + std::string(kTwoAreas),
       {"f:2:1: this file gives its station both as [[area]] tables and as diagram, [[element]] "
        "and [[route]] at the top (first at line 1); write every area as an [[area]], or leave "
        "[[area]] out for a station of one area"}},
      {"an area's element and route with no area at all, each at its header",
       "[[area.element]]\nkey = 1\n\n[[area.route]]\nkey = 7\n\n[locomotives]\nQ = 3\n\n"
       "[decoders]\nA = 1\n",
       {"f:1:1: [[area.element]] comes before any [[area]]; give it below the [[area]] it "
        "belongs to",
        "f:4:1: [[area.route]] comes before any [[area]]; give it below the [[area]] it belongs "
        "to"}},
      {"an [area] where the list of areas is, named as that list",
       "[area]\nname = \"A\"\n\n[locomotives]\nQ = 3\n\n[decoders]\nA = 1\n",
       {"f:1:1: area must be a list of tables, each written [[area]] followed by its fields"}},
      {"a tenth area",
       tenAreas,
       {"f:28:1: a tenth [[area]]; a station has at most 9 areas, paged with Page Down and "
        "Page Up"}},
      {"a route naming an element its area lacks",
       ChangedAreas("steps = [{ element = 1, state = \"stop\" }]",
                    "steps = [{ element = 1, state = \"stop\" }, { element = 3, state = "
                    "\"stop\" }]"),
       {"f:33:55: the step names element 3, but no element is on key 3 in this [[area]]"}},
      {"a name too long",
       ChangedAreas("\"Schattenbahnhof\"", "\"Schattenbahnhof am Nordkopf, Gleis 1\""),
       {"f:14:8: the name 'Schattenbahnhof am Nordkopf, Gleis 1' has 36 characters; an area's "
        "name has 1 to 30, to fit the frame's top edge"}},
      {"an empty name",
       ChangedAreas("\"Schattenbahnhof\"", "\"\""),
       {"f:14:8: the name '' has 0 characters; an area's name has 1 to 30, to fit the frame's "
        "top edge"}},
      {"a name the frame cannot show",
       ChangedAreas("\"Schattenbahnhof\"", "\"Schatten\\tbahnhof\""),
       {"f:14:8: the name 'Schatten\\tbahnhof' has a character the desk cannot show in the "
        "frame; use letters, digits, umlauts and spaces"}},
      {"no name with two areas",
       ChangedAreas("name = \"Talheim\"\n", ""),
       {"f:1:1: [[area]] has no name; a station of two or more areas names each, with 1 to 30 "
        "characters, as name = \"Schattenbahnhof\""}},
      {"an area without a diagram",
       ChangedAreas("diagram = '''\n Schattenbahnhof\n'''\n", ""),
       {"f:13:1: [[area]] has no diagram; give the picture inside the desk frame as diagram = "
        "'''…''' (at most 10 lines of 78 characters)"}},
      {"an unknown field in an area",
       ChangedAreas("name = \"Talheim\"", "name = \"Talheim\"\ntitle = \"T\""),
       {"f:3:1: unknown field 'title' in [[area]]; allowed: name, diagram, element, route"}},
      {"a field of an area misspelt",
       ChangedAreas("name = \"Talheim\"", "name = \"Talheim\"\ndiagramm = ''"),
       {"f:3:1: unknown field 'diagramm' in [[area]]; did you mean 'diagram'?"}},
      {"an element twice in one area",
       ChangedAreas("[[area]]\nname = \"Schattenbahnhof\"",
                    "[[area.element]]\nkey = 1\nkind = \"signal\"\nrow = 8\ncolumn = 30\n"
                    "address = 9\n\n[[area]]\nname = \"Schattenbahnhof\""),
       {"f:14:7: element key 1 is given twice (first at line 7); each digit key works one "
        "element"}},
  };
  for (const BadFile& c : cases) {
    const LayoutLoad load = ParseLayout(c.text);
    EXPECT_FALSE(load.station) << c.rule;
    EXPECT_EQ(Shown(load.errors), c.errors) << c.rule;
  }
}

// Route keys on any digit key an element leaves free: ten keys of elements and routes in all.
TEST(LayoutFileTest, RoutesGoOnAnyFreeDigitKey) {
  std::string routes;
  // kSmall already has its turnout on 1 and a route on 7, so these are the eight keys left.
  for (int key : {0, 2, 3, 4, 5, 6, 8, 9}) {
    const std::string k = std::to_string(key);
    // The row follows from the key so that the symbols, one row high, do not overlap: key 0 lies
    // on row 2 and key 9 on row 11, the first and the last row inside the frame. Column 40 is
    // clear of kSmall's symbols, which reach to column 14.
    routes += "\n[[element]]\nkey = " + k + "\nkind = \"route\"\nrow = " + std::to_string(2 + key) +
              "\ncolumn = 40\n";
    routes += "\n[[route]]\nkey = " + k + "\nsteps = [{ element = 1, state = \"straight\" }]\n";
  }
  const LayoutLoad load = ParseLayout(std::string(kSmall) + routes);
  ASSERT_TRUE(load.station) << testing::PrintToString(Shown(load.errors));
  // In the order of the route numbers: the keys 7, 8, 9, then 0 to 6.
  std::vector<int16_t> rows = {7, 1, 0, 1, 1};
  // The file gives the routes in the order 7, 0, 2, 3 and so on; the table has them by route
  // number. State 0 is straight, while kSmall's own route sets diverging, 1. The cast to int16_t
  // is needed because a braced list does not narrow an int variable by itself.
  for (int key : {8, 9, 0, 2, 3, 4, 5, 6}) rows.insert(rows.end(), {int16_t(key), 1, 0, 1, 0});
  rows.insert(rows.end(), {999, 999, 999});
  EXPECT_EQ(load.station->areas[0].routes, rows);
  const Tables tables = TablesOf(*load.station);
  // The keys 7, 8, 9 are the routes 1, 2, 3, and key 0 goes on with 4, so a key below 7 is the
  // route with its digit plus 4: key 6 gives 10.
  EXPECT_EQ(tables.routes[4].length, 1) << "the route of key 0 is route 4";
  EXPECT_EQ(tables.routes[4].stepState[1], 0);
  EXPECT_EQ(tables.routes[10].length, 1) << "the route of key 6 is route 10";
}

/// kTwoAreas with a route on key 0 of its first area, Talheim, whose steps are `steps`.
std::string WithTalheimRoute(std::string_view steps) {
  return ChangedAreas("address = 1\n",
                      "address = 1\n\n[[area.element]]\nkey = 0\nkind = "
                      "\"route\"\nrow = 8\ncolumn = 12\n\n[[area.route]]\n"
                      "key = 0\nsteps = [" +
                          std::string(steps) + "]\n");
}

// A step may set an element of another area, named by its number or by its name; one that
// names its own area is a step of its own area.
TEST(LayoutFileTest, RouteStepsReachIntoOtherAreasByNumberOrName) {
  // The inner call gives Talheim its route on key 0, and the outer one then changes the route of
  // key 7 in the second area. The search for a list with a single stop step finds just that one,
  // as Talheim's list begins with a diverging step.
  const LayoutLoad load = ParseLayout(Changed(
      "steps = [{ element = 1, state = \"stop\" }]",
      "steps = [{ element = 1, state = \"stop\" }, { area = 1, element = 1, state = "
      "\"straight\" }, { area = 2, element = 1, state = \"clear\" }]",
      WithTalheimRoute("{ element = 1, state = \"diverging\" }, { area = 2, element = 1, state = "
                       "\"stop\" }, { area = \"Schattenbahnhof\", element = 1, state = "
                       "\"clear\" }")));
  ASSERT_TRUE(load.station) << testing::PrintToString(Shown(load.errors));
  // After the key and the number of steps come three numbers for each step: area, element, state.
  // Area 2 by number and Schattenbahnhof by name both become 2, and a step without an area gets 0.
  // In the second area's row below, area = 2 is the own area and so is stored as 0, while area = 1
  // stays 1.
  EXPECT_EQ(load.station->areas[0].routes,
            (std::vector<int16_t>{0, 3, 0, 1, 1, 2, 1, 1, 2, 1, 0, 999, 999, 999}));
  EXPECT_EQ(load.station->areas[1].routes,
            (std::vector<int16_t>{7, 3, 0, 1, 1, 1, 1, 0, 0, 1, 0, 999, 999, 999}));

  // Twenty steps, the most a route has.
  std::string twenty;
  // Each round adds two steps, one of the own area and one of area 2, so ten rounds make twenty:
  // steps into another area count towards the limit like the rest.
  for (int i = 0; i < 10; ++i) {
    twenty += "{ element = 1, state = \"straight\" }, { area = 2, element = 1, state = \"stop\" },";
  }
  const LayoutLoad longest = ParseLayout(WithTalheimRoute(twenty));
  ASSERT_TRUE(longest.station) << testing::PrintToString(Shown(longest.errors));
  EXPECT_EQ(TablesOf(*longest.station).routes[4].length, 20);
}

// A wrong value is reported at the value, an unknown field at its name. The 9 characters up to the
// bracket and the 38 of the sound first step put the second step at column 48; its area value then
// stands at 57, its element at 70 and its state at 81.
TEST(LayoutFileTest, AStepIntoAnAreaOrElementThatIsNotThereIsAnErrorAtItsPlace) {
  const std::string step = "{ element = 1, state = \"diverging\" }, ";
  // The step in front is a sound one of the own area, so what is reported comes from the step
  // under test.
  const auto bad = [&](std::string_view other) {
    return WithTalheimRoute(step + std::string(other));
  };
  const std::string areaAllowed =
      "an area's number 1 to 9 as row 1 shows it, or its name in quotes, such as area = "
      "\"Schattenbahnhof\"";
  // Area 3 and area 10 are refused in different words: 3 is a number that a station may have but
  // this one lacks, 10 lies outside 1 to 9. A number in quotes is taken as a name, hence the
  // advice for "2". Two areas may share a name; the error is the step that uses it. With areas
  // written for area, the step counts as one of the own area, so its stop is checked against the
  // turnout and gives a second error.
  const std::vector<BadFile> cases = {
      {"an area number past the station's",
       bad("{ area = 3, element = 1, state = \"stop\" }"),
       {"f:21:57: the step names area 3, but this station has 2 areas"}},
      {"an area number past the nine",
       bad("{ area = 10, element = 1, state = \"stop\" }"),
       {"f:21:57: area 10 is out of range; allowed is " + areaAllowed}},
      {"an area number of 0",
       bad("{ area = 0, element = 1, state = \"stop\" }"),
       {"f:21:57: area 0 is out of range; allowed is " + areaAllowed}},
      {"a name no area has",
       bad("{ area = \"Schatenbahnhof\", element = 1, state = \"stop\" }"),
       {"f:21:57: the step names area 'Schatenbahnhof', but no area has that name; did you mean "
        "'Schattenbahnhof'?"}},
      {"a name far from every area's",
       bad("{ area = \"Nordkopf\", element = 1, state = \"stop\" }"),
       {"f:21:57: the step names area 'Nordkopf', but no area has that name; the areas are 1 "
        "Talheim, 2 Schattenbahnhof"}},
      {"an area's number in quotes",
       bad("{ area = \"2\", element = 1, state = \"stop\" }"),
       {"f:21:57: the step names area '2', but no area has that name; to name area 2 by its "
        "number, write it without quotes: area = 2"}},
      {"an area that is neither number nor name",
       bad("{ area = true, element = 1, state = \"stop\" }"),
       {"f:21:57: area must be " + areaAllowed}},
      {"an element the other area lacks",
       bad("{ area = 2, element = 3, state = \"stop\" }"),
       {"f:21:70: the step names element 3, but no element is on key 3 in area 2 "
        "(Schattenbahnhof)"}},
      {"an element another area lacks, from the later area",
       ChangedAreas("steps = [{ element = 1, state = \"stop\" }]",
                    "steps = [{ area = \"Talheim\", element = 2, state = \"stop\" }]"),
       {"f:33:40: the step names element 2, but no element is on key 2 in area 1 (Talheim)"}},
      {"another area's route key",
       bad("{ area = 2, element = 7, state = \"stop\" }"),
       {"f:21:70: the step names element 7 of area 2, a route key; steps set turnouts and "
        "signals"}},
      {"a state the other area's element does not have",
       bad("{ area = 2, element = 1, state = \"diverging\" }"),
       {"f:21:81: state 'diverging' is not a state of element 1 of area 2 (signal); allowed: "
        "clear, stop"}},
      {"a name two areas have",
       Changed("name = \"Schattenbahnhof\"", "name = \"Talheim\"",
               bad("{ area = \"Talheim\", element = 1, state = \"stop\" }")),
       {"f:21:57: the step names area 'Talheim', but areas 1 and 2 both have that name; name "
        "the area by its number"}},
      {"a field a step does not have",
       bad("{ areas = 2, element = 1, state = \"stop\" }"),
       {"f:21:50: unknown field 'areas' in a step; did you mean 'area'?",
        "f:21:82: state 'stop' is not a state of element 1 (turnout-down); allowed: straight, "
        "diverging"}},
  };
  for (const BadFile& c : cases) {
    const LayoutLoad load = ParseLayout(c.text);
    EXPECT_FALSE(load.station) << c.rule;
    EXPECT_EQ(Shown(load.errors), c.errors) << c.rule;
  }
}

TEST(LayoutFileTest, AnAccessoryInTwoAreasIsANote) {
  const LayoutLoad load = ParseLayout(ChangedAreas("address = 2", "address = 1"));
  ASSERT_TRUE(load.station) << testing::PrintToString(Shown(load.errors));
  EXPECT_EQ(Shown(load.notes),
            (std::vector<std::string>{"f:23:11: element 1 of area 2 (Schattenbahnhof) switches "
                                      "accessory 1, and so does element 1 of area 1 (Talheim) "
                                      "(line 11)"}));
}

// Only the three-way turnout cannot set its ways on one accessory; a two-address signal on one
// still shows its lamps.
TEST(LayoutFileTest, TwoAddressSignalOnOneAccessoryIsANote) {
  const LayoutLoad load =
      ParseLayout(Changed("\"turnout-down\"", "\"signal-two-address\"",
                          Changed("address = 1", "address = 1\nsecond-address = 1",
                                  Changed("\"diverging\"", "\"clear\""))));
  ASSERT_TRUE(load.station) << testing::PrintToString(Shown(load.errors));
  EXPECT_EQ(Shown(load.notes),
            (std::vector<std::string>{
                "f:11:18: element 1 switches accessory 1, and so does its other address (line "
                "10)"}));
}

// A symbol draws every cell of its box, so text of the picture there would be lost without a
// word. Turnout 1 covers screen rows 4 to 6, columns 5 to 9; route key 7 row 5, columns 12 to
// 14. The diagram's line 1 is line 2 of the file, its column 1 screen column 2.
TEST(LayoutFileTest, TextThatASymbolHidesIsANoteWithItsPlaceInThePicture) {
  struct Case {
    std::string what;
    std::string lines;  ///< diagram lines from screen row 4 on
    std::vector<std::string> notes;
  };
  const std::string hides = " of the diagram (screen row ";
  // In the first case L is at file column 4, screen column 5, and the symbol covers columns 5 to
  // 9, so five letters are lost: Loksc. An empty list means that nothing worth a note is covered:
  // line drawing, spaces, the digit 1 in the cell where turnout 1 writes its own, or text that
  // stays outside the box.
  const std::vector<Case> cases = {
      {"a word under the turnout",
       "   Lokschuppen\n",
       {"f:4:4: the symbol of element 1 hides \"Loksc\"" + hides +
        "4, columns 5 to 9); move the element or the text"}},
      {"a letter under the branch cell",
       "\n\n     x\n",
       {"f:6:6: the symbol of element 1 hides \"x\"" + hides +
        "6, column 7); move the element or the text"}},
      {"a digit under the route key's digit",
       "\n           9\n",
       {"f:5:12: the symbol of element 7 hides \"9\"" + hides +
        "5, column 13); move the element or the text"}},
      {"letters after umlauts count as one column each",
       " ää Lo\n",
       {"f:4:5: the symbol of element 1 hides \"Lo\"" + hides +
        "4, columns 6 to 7); move the element or the text"}},
      {"one note per symbol row",
       "   A\n   B\n",
       {"f:4:4: the symbol of element 1 hides \"A\"" + hides +
            "4, column 5); move the element or the text",
        "f:5:4: the symbol of element 1 hides \"B\"" + hides +
            "5, column 5); move the element or the text"}},
      {"track and frame characters are drawing", "   ═╦═║╔\n   ┌──┐░\n   │█▄│\n", {}},
      {"spaces", "          \n", {}},
      {"the key digit where the symbol writes it", "\n\n   1\n", {}},
      {"text beside the symbol", "Abc     Lok\n", {}},
  };
  for (const Case& c : cases) {
    // The trace adds the case to a failure inside the loop; the ASSERT on the station prints just
    // the errors.
    SCOPED_TRACE(c.what);
    const LayoutLoad load =
        ParseLayout(Changed(" ╞═════════════════\n", " ╞═════════════════\n" + c.lines));
    ASSERT_TRUE(load.station) << testing::PrintToString(Shown(load.errors));
    EXPECT_EQ(Shown(load.notes), c.notes);
  }
}

// The picture's first line may follow the quotes on their line: its columns count from there.
TEST(LayoutFileTest, HiddenTextOnTheQuotesLineIsPlacedFromTheQuotes) {
  // The key and the opening quotes take 13 characters, so the leading space is at file column 14,
  // screen column 2, and B at 15 and 3. The turnout is moved to row 2, column 3 to lie on this
  // line; it covers columns 3 to 7 and hides Bahnh. The track line below is covered too but gives
  // no note, being drawing.
  const LayoutLoad load =
      ParseLayout(Changed("diagram = '''\n Bahnhof Klein", "diagram = ''' Bahnhof Klein",
                          Changed("row = 4\ncolumn = 5", "row = 2\ncolumn = 3")));
  ASSERT_TRUE(load.station) << testing::PrintToString(Shown(load.errors));
  EXPECT_EQ(Shown(load.notes),
            (std::vector<std::string>{"f:1:15: the symbol of element 1 hides \"Bahnh\" of the "
                                      "diagram (screen row 2, columns 3 to 7); move the element or "
                                      "the text"}));
}

// These forms settle what counts as a line of the picture: a line end right after the opening
// quotes does not begin one, and the line end before the closing quotes does not add one. Ten
// lines written in this way load, while one more blank line makes eleven and is refused.
TEST(LayoutFileTest, DiagramForms) {
  struct Form {
    std::string name;
    std::string diagram;
    std::string firstLine;
    bool loads;
  };
  const std::vector<Form> forms = {
      {"literal on the same line as the quotes", "diagram = '''ab\ncd'''", "ab", true},
      {"basic string without escapes", "diagram = \"ab\"", "ab", true},
      {"multi-line basic string", "diagram = \"\"\"\nab\n\"\"\"", "ab", true},
      {"ten lines and the closing line end", "diagram = '''\nab\n2\n3\n4\n5\n6\n7\n8\n9\n10\n'''",
       "ab", true},
      {"a blank eleventh line is a line", "diagram = '''\nab\n2\n3\n4\n5\n6\n7\n8\n9\n10\n\n'''",
       "", false},
      {"CR LF line ends", "diagram = '''\r\nab\r\n'''", "ab", true},
      {"an empty diagram", "diagram = ''", "", true},
  };
  // This is kSmall from its first [[element]] on, without its own diagram, so each form supplies
  // the only one in the file.
  const std::string rest = std::string(kSmall.substr(kSmall.find("[[element]]")));
  for (const Form& form : forms) {
    const LayoutLoad load = ParseLayout(form.diagram + "\n" + rest);
    // ASSERT, because the lines below dereference the station. A form that is expected to fail has
    // no picture to compare and ends at the continue.
    ASSERT_EQ(load.station.has_value(), form.loads) << form.name;
    if (!form.loads) continue;
    const auto& first = load.station->areas[0].diagram[0];
    EXPECT_EQ(std::string(first.begin(), first.begin() + static_cast<long>(form.firstLine.size())),
              form.firstLine)
        << form.name;
  }
}

// 80 is the highest address allowed and p the last of the ten keys, so it fills the last place. In
// the same way d fills the third decoder place and leaves S at 0.
TEST(LayoutFileTest, KeysInEitherCaseAndEmptyRoutes) {
  const LayoutLoad load = ParseLayout(
      Changed("Q = 3", "q = 3\np = 80",
              Changed("A = 4", "a = 4\nd = 1",
                      Changed("steps = [{ element = 1, state = \"diverging\" }]", "steps = []"))));
  ASSERT_TRUE(load.station) << testing::PrintToString(Shown(load.errors));
  EXPECT_EQ(load.station->locomotiveKeys, (std::vector<int16_t>{3, 0, 0, 0, 0, 0, 0, 0, 0, 80}));
  EXPECT_EQ(load.station->decoderAddresses, (std::vector<int16_t>{4, 0, 1}));
  // A route without steps is still a route: its key 7 and a count of 0 stand in the table,
  // followed directly by the end row.
  EXPECT_EQ(load.station->areas[0].routes, (std::vector<int16_t>{7, 0, 999, 999, 999}));
}

// A file that cannot be read has no place in it to point at, so these errors begin with f: and
// give no line or column.
TEST(LayoutFileTest, FilesThatCannotBeRead) {
  const std::filesystem::path dir = testing::TempDir() + "layout_file_test";
  std::filesystem::create_directories(dir);
  const LayoutLoad missing = LoadLayoutFile((dir / "missing.toml").string());
  EXPECT_EQ(
      Shown(missing.errors),
      (std::vector<std::string>{"f: cannot read the layout file: No such file or directory"}));
  const LayoutLoad directory = LoadLayoutFile(dir.string());
  EXPECT_EQ(Shown(directory.errors),
            (std::vector<std::string>{"f: cannot read the layout file: it is a directory"}));
  // Neither blocks: a FIFO without a writer and a device are refused before they are read.
  const std::filesystem::path fifo = dir / "fifo.toml";
  // ASSERT, since without the FIFO the next check would meet a missing file. Opening a FIFO for
  // reading normally waits for a writer, so a loader that did this would hang the test here
  // instead of failing it.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(Shown(LoadLayoutFile(fifo.string()).errors),
            (std::vector<std::string>{
                "f: cannot read the layout file: it is a FIFO, not a regular file"}));
  EXPECT_EQ(Shown(LoadLayoutFile("/dev/null").errors),
            (std::vector<std::string>{
                "f: cannot read the layout file: it is a device or socket, not a regular file"}));
  { std::ofstream(dir / "huge.toml") << std::string((1 << 20) + 1, '#'); }
  // The file is one byte past the limit: 2^20 + 1 = 1048577 bytes. The stream that wrote it is a
  // temporary, closed at the end of its statement, so the content is complete before it is read.
  // It consists of # signs alone, one long TOML comment.
  const LayoutLoad huge = LoadLayoutFile((dir / "huge.toml").string());
  ASSERT_EQ(huge.errors.size(), 1u);
  EXPECT_NE(huge.errors[0].message.find("larger than 1 MiB"), std::string::npos);
  // The directory has to go for the sake of the next run too: mkfifo fails on a path that already
  // exists.
  std::filesystem::remove_all(dir);
}

}  // namespace
