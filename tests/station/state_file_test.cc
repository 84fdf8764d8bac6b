// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/state_file.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <ostream>
#include <string>
#include <variant>

#include "station/element_kinds.h"
#include "station/station.h"
#include "station/tables.h"

// Tests the desk's state file from both ends: WriteStateFile turns a StateFile into text, and
// ReadStateFile gives back either an equal StateFile or a StateFileProblem with line, column and
// message. Most tests start from the same sample station. Damaged text must fail as a whole, while
// the tests of single faults go through WithLine, which replaces one line and computes the
// checksum again, so that the reader gets past the checksum and reports the fault itself.
void PrintTo(const StateFileProblem& problem, std::ostream* out);
// GoogleTest finds this function through the namespace of its argument, so it stands outside the
// unnamed namespace below.
void PrintTo(const StateFileProblem& problem, std::ostream* out) {
  *out << problem.line << ":" << problem.column << ": " << problem.message;
}

namespace {

StateFile Lindenbrunn() {
  StateFile file;
  file.station = "Bahnhof Lindenbrunn";
  file.saved = std::chrono::sys_days{std::chrono::year{2027} / 1 / 4} + std::chrono::hours{18} +
               std::chrono::minutes{3} + std::chrono::seconds{12};
  file.elements = {
      {1, 0, "signal-two-address", 9, 10, "clear-second-lamp"},
      {1, 1, "turnout-down", 1, 0, "diverging"},
      {1, 3, "three-way", 3, 4, std::nullopt},
      {2, 16, "signal", 256, 0, "stop"},
  };
  return file;
}

/// `body` with the last line a desk's file ends with.
std::string Sealed(const std::string& body) {
  // The inner call with Z_NULL returns zlib's starting value, and the outer one runs over every
  // byte of the body, its last newline included.
  const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(body.data()),
                          static_cast<uInt>(body.size()));
  char hex[16];
  // Eight digits with leading zeros, so a small checksum keeps the same width; with the closing
  // null they take 9 of the 16 bytes.
  std::snprintf(hex, sizeof hex, "%08lx", crc);
  return body + "end crc32=" + hex + "\n";
}

/// The desk's file with line `line` (from 1) put in place of its own, sealed again.
std::string WithLine(int line, const std::string& text) {
  const std::string whole = WriteStateFile(Lindenbrunn());
  std::string body;
  int number = 0;
  for (size_t start = 0; start < whole.size();) {
    const size_t end = whole.find('\n', start);
    const std::string own = whole.substr(start, end - start);
    start = end + 1;
    // The old checksum belongs to the unchanged text, so it is dropped here and Sealed appends a
    // new one. The checksum line itself can therefore not be replaced through `line`.
    if (own.starts_with("end crc32=")) break;
    body += (++number == line ? text : own) + "\n";
  }
  return Sealed(body);
}

StateFileProblem ProblemOf(std::string_view text) {
  const auto read = ReadStateFile(text);
  EXPECT_TRUE(std::holds_alternative<StateFileProblem>(read)) << text;
  // EXPECT_TRUE above does not end the function, and std::get would throw if the text had been
  // read after all; an empty problem is returned instead, and the caller's comparison goes on.
  return std::holds_alternative<StateFileProblem>(read) ? std::get<StateFileProblem>(read)
                                                        : StateFileProblem{};
}

TEST(StateFileTest, WhatTheDeskWritesItReadsBack) {
  StateFile file = Lindenbrunn();
  // A quote, a backslash, a newline and a control character would each upset a quoted name on one
  // line, so they must come out escaped; the ü stays as it is.
  file.station = "Berg \"heim\" \\ Tal\n\x01 Süd";
  // The last area a station may have.
  file.elements.push_back({static_cast<int>(kMaxAreas), 2, "turnout-up", 2, 0, "straight"});
  const std::string text = WriteStateFile(file);
  const auto read = ReadStateFile(text);
  // The message's std::get is evaluated only when the assertion fails, and then the variant does
  // hold a problem.
  ASSERT_TRUE(std::holds_alternative<StateFile>(read))
      << std::get<StateFileProblem>(read).message << "\n"
      << text;
  EXPECT_EQ(std::get<StateFile>(read), file);
  // A person can read it: one line per element, the state by its name.
  EXPECT_NE(text.find("\nstation \"Berg \\\"heim\\\" \\\\ Tal\\x0a\\x01 Süd\"\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\nsaved 2027-01-04T18:03:12Z\n"), std::string::npos);
  EXPECT_NE(text.find("\nelement area=1 key=0 kind=signal-two-address addresses=9,10 "
                      "state=clear-second-lamp\n"),
            std::string::npos);
  // An element without a state is written as "unknown" and must come back as an empty optional,
  // not as a state of that name.
  EXPECT_NE(text.find("\nelement area=1 key=3 kind=three-way addresses=3,4 state=unknown\n"),
            std::string::npos);
}

// Cut at any byte, the file is refused, never read in part.
TEST(StateFileTest, AFileCutShortAtAnyByteIsRefused) {
  const std::string text = WriteStateFile(Lindenbrunn());
  // The bound leaves out the full length, which is a valid file. The last cut takes away only the
  // final newline, and that too must be refused.
  for (size_t length = 0; length < text.size(); ++length) {
    EXPECT_TRUE(std::holds_alternative<StateFileProblem>(ReadStateFile(text.substr(0, length))))
        << "cut after " << length << " bytes";
  }
}

// Any one byte changed, by hand or by the disk, makes the checksum disagree.
TEST(StateFileTest, AFileChangedInAnyByteIsRefused) {
  const std::string text = WriteStateFile(Lindenbrunn());
  for (size_t at = 0; at < text.size(); ++at) {
    for (const char other : {'0', 'x', '\n', ' '}) {
      // Putting the same byte back would leave the file valid, so that pairing is skipped. The
      // bytes of the checksum line are changed like the others.
      if (text[at] == other) continue;
      std::string changed = text;
      changed[at] = other;
      EXPECT_TRUE(std::holds_alternative<StateFileProblem>(ReadStateFile(changed)))
          << "byte " << at << " made '" << other << "'";
    }
  }
}

TEST(StateFileTest, WhatIsNoStateFileIsSaidWithItsPlace) {
  struct Case {
    std::string text;
    StateFileProblem problem;
  };
  const std::string good = WriteStateFile(Lindenbrunn());
  const std::vector<Case> cases = {
      {"", {0, 0, "the file is empty"}},
      {"[[area]]\nname = \"Talheim\"\n", {1, 1, "this is not a state file of the desk"}},
      {std::string(kMostStateFileBytes + 1, '#'),
       {0, 0, "the file is larger than a state file can be (64 KiB)"}},
      {good.substr(0, good.size() - 1),
       {10, 1, "the file ends before its last line 'end crc32=...': it was cut short"}},
      {good + "element area=1 key=2 kind=turnout-up addresses=2 state=straight\n",
       {11, 1, "text after the last line 'end crc32=...': the file was added to"}},
      {good + "x", {11, 1, "text after the last line 'end crc32=...': the file was added to"}},
      {good + "\n", {11, 1, "text after the last line 'end crc32=...': the file was added to"}},
      {WithLine(3, "stellpult-state 2"),
       {3, 1, "this is not a state file of this version of the desk"}},
      {WithLine(4, "station Lindenbrunn"), {4, 9, "expected '\"'"}},
      {WithLine(5, "saved 2027-02-30T18:03:12Z"),
       {5, 7, "expected a time as YYYY-MM-DDThh:mm:ssZ"}},
      {WithLine(5, "saved 1013-01-04T18:03:12Z"),
       {5, 7, "expected a time as YYYY-MM-DDThh:mm:ssZ"}},
      // The station's own limits: as many areas as a station may have, its element numbers.
      {WithLine(6, "element area=" + std::to_string(kMaxAreas + 1) +
                       " key=0 kind=signal addresses=9 state=stop"),
       {6, 14, "expected a number from 1 to " + std::to_string(kMaxAreas)}},
      {WithLine(6, "element area=1 key=" + std::to_string(kElements) +
                       " kind=signal addresses=9 state=stop"),
       {6, 20, "expected a number from 0 to " + std::to_string(kElements - 1)}},
      {WithLine(6, "element area=1 key=0 kind=Signal addresses=9 state=stop"),
       {6, 27, "expected a name of lower-case letters, digits and '-'"}},
      {WithLine(6, "element area=1 key=0 kind=signal addresses=257 state=stop"),
       {6, 44, "expected a number from 0 to 256"}},
      {WithLine(6, "element area=1 key=0 kind=signal addresses=9,0 state=stop"),
       {6, 46, "expected a number from 1 to 256"}},
      {WithLine(6, "element area=1 key=0 kind=signal addresses=09 state=stop"),
       {6, 44, "expected a number from 0 to 256"}},
      {WithLine(6, "element area=1 key=0 kind=signal addresses=9 state=stop "),
       {6, 56, "unexpected text at the end of the line"}},
      {WithLine(7, "element area=1 key=0 kind=signal addresses=9 state=stop"),
       {7, 1, "a second state for key 0 of area 1"}},
  };
  for (const Case& c : cases) {
    // The text is shortened for the failure message, because one case is longer than 64 KiB.
    EXPECT_EQ(ProblemOf(c.text), c.problem) << c.text.substr(0, 400);
  }
}

// The reader's size limit leaves room for the largest station on the assumption that an
// element's line stays under 128 bytes (state_file.cc): true of every kind in every state.
TEST(StateFileTest, EveryElementLineFitsTheRoomTheSizeLimitLeaves) {
  for (const ElementKind& kind : kElementKinds) {
    for (const std::string_view state : kind.stateNames()) {
      StateFile file;
      // The highest area, the highest key and two addresses of three digits make the numbers as
      // wide as they get, even for a kind that uses one address. A kind without states adds no
      // case.
      file.elements = {{static_cast<int>(kMaxAreas), kElements - 1, std::string(kind.name), 256,
                        256, std::string(state)}};
      const std::string text = WriteStateFile(file);
      const size_t start = text.find("\nelement ") + 1;
      // The count includes the closing newline: `start` is at the "e" of "element", and the + 1
      // steps past the line's end, so 127 bytes is the longest line that passes.
      EXPECT_LT(text.find('\n', start) + 1 - start, 128u) << kind.name << " " << state;
    }
  }
}

TEST(StateFileTest, AFileSealedAgainAfterAnEditIsReadAsItStands) {
  // The checksum guards against a cut and a slip, not against intent: an edit that keeps the
  // form, sealed again, is what it says.
  const auto read =
      ReadStateFile(WithLine(6,
                             "element area=1 key=0 kind=signal-two-address addresses=9,10 "
                             "state=stop"));
  ASSERT_TRUE(std::holds_alternative<StateFile>(read));
  EXPECT_EQ(std::get<StateFile>(read).elements.front().state, "stop");
}

}  // namespace
