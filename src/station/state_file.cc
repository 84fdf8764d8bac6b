// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/state_file.h"

#include <zlib.h>

#include <charconv>
#include <cstdio>
#include <ctime>
#include <set>
#include <utility>

#include "station/station.h"
#include "station/tables.h"

namespace {

// Turns the states of turnouts and signals into a small line-based text and back. WriteStateFile
// puts together the head, one line per element and an end line with the checksum of the text
// before it. ReadStateFile goes from coarse to fine: size, first line, presence of the end line,
// checksum, and then the single lines, mostly through a LineReader. The first problem found ends
// the reading and is returned with its line and column, so a caller gets a whole StateFile or
// none. The fields of a line are read by position, which is why ElementLine and ReadElement must
// keep the same order.
constexpr std::string_view kFirstLine =
    "# Stellpult state file: where each turnout and signal stood when the desk last set it.";
constexpr std::string_view kSecondLine =
    "# The desk writes it whole; a file changed by hand is refused (see its last line).";
constexpr std::string_view kVersionLine = "stellpult-state 1";
constexpr std::string_view kStationKey = "station ";
constexpr std::string_view kSavedKey = "saved ";
constexpr std::string_view kElementKey = "element ";
constexpr std::string_view kEndKey = "end crc32=";
constexpr std::string_view kUnknownState = "unknown";
// Upper bound for both addresses of an element line. The first address may also be 0, while a
// second one that follows a comma starts at 1.
constexpr int kMostAddress = 256;
// The desk must be able to read back what it writes for the largest station: an element's line
// is under 128 bytes, and the head with the station's name (an area's names, or the layout
// file's name, escaped) under 4 KiB.
static_assert(kMaxAreas * static_cast<size_t>(kElements) * 128 + 4096 <= kMostStateFileBytes,
              "a state file of the largest station would be refused by its own desk");
// The clock's nanoseconds reach some 290 years either side of 1970: a time outside these years
// is no time the desk wrote.
constexpr int kFirstYear = 1970;
constexpr int kLastYear = 2200;

// Calling crc32 with Z_NULL yields the start value that zlib wants for a running checksum. The
// length is narrowed to zlib's uInt; when reading, the size limit has already been checked before
// this is called.
uint32_t Checksum(std::string_view text) {
  uLong crc = crc32(0L, Z_NULL, 0);
  crc = crc32(crc, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size()));
  return static_cast<uint32_t>(crc);
}

// Leading zeros are kept, so 0x1a2b gives "00001a2b". The reader compares this text and not the
// number, so upper-case or fewer digits do not match. Eight digits and the closing NUL fill the
// nine characters.
std::string Hex8(uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", value);
  return text;
}

// Escapes quotes, backslashes and control characters, so that a name with a line break still takes
// up one line of the file: the break becomes \x0a. Bytes from 0x80 on pass unchanged, which leaves
// UTF-8 letters readable. LineReader::quoted undoes this.
std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    // Where char is signed, a byte from 0x80 on would be negative, compare as less than 0x20 and
    // be escaped by mistake.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (byte < 0x20 || byte == 0x7f) {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02x", byte);
      quoted += escape;
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

}  // namespace

// Uses UTC, so the text does not depend on the time zone of the machine. A tm counts years from
// 1900 and months from 0, hence the additions: tm_year 127 and tm_mon 0 become 2027-01.
// ParseStateFileTime compares against this very form, so a change here changes what can be read.
std::string StateFileTime(std::chrono::system_clock::time_point when) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[80];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
  return text;
}

namespace {

// Gives a line such as "element area=1 key=3 kind=... addresses=12,13 state=unknown". Kind and
// state are written without quotes or escapes; LineReader::name takes them back only if they
// consist of lower-case letters, digits and hyphens.
std::string ElementLine(const RememberedElement& element) {
  std::string line(kElementKey);
  line += std::string("area=") + std::to_string(element.area);
  line += std::string(" key=") + std::to_string(element.key);
  line += " kind=" + element.kind;
  line += std::string(" addresses=") + std::to_string(element.firstAddress);
  // A second address of 0 is left out together with its comma; ReadElement turns the missing comma
  // back into 0.
  if (element.secondAddress != 0) line += std::string(",") + std::to_string(element.secondAddress);
  line += " state=";
  line += element.state ? *element.state : std::string(kUnknownState);
  return line;
}

/// Reads the lines of a text whose end and checksum have been checked, keeping the place of
/// the first thing that is not as the desk writes it.
class LineReader {
 public:
  // Keeps a view of the line and no copy, so the text behind it must outlive the reader.
  LineReader(int number, std::string_view line) : number_(number), line_(line) {}

  // Moves on only when the text matches. Otherwise the position stays, and the recorded column
  // points to where the text was expected.
  bool literal(std::string_view text) {
    if (line_.substr(at_).starts_with(text)) {
      at_ += text.size();
      return true;
    }
    return fail("expected '" + std::string(text) + "'");
  }

  // Reads the digits at the current position and leaves what follows them to the next call.
  std::optional<int> number(int least, int most) {
    int value = 0;
    const char* first = line_.data() + at_;
    const char* last = line_.data() + line_.size();
    const auto [end, error] = std::from_chars(first, last, value);
    // Besides the range, this holds each number to one spelling: signs and leading zeros are
    // refused, so "07" fails while a lone "0" passes. A value too large for int arrives here as an
    // error from from_chars.
    if (error != std::errc() || first == last || *first == '-' || *first == '+' ||
        (end - first > 1 && *first == '0') || value < least || value > most) {
      fail(std::string("expected a number from ") + std::to_string(least) + std::string(" to ") +
           std::to_string(most));
      return std::nullopt;
    }
    at_ += static_cast<size_t>(end - first);
    return value;
  }

  /// A name of lower-case letters, digits and hyphens, up to the next blank or the line's end.
  std::optional<std::string> name() {
    size_t end = at_;
    while (end < line_.size() && ((line_[end] >= 'a' && line_[end] <= 'z') ||
                                  (line_[end] >= '0' && line_[end] <= '9') || line_[end] == '-')) {
      ++end;
    }
    // A wrong first character fails here. A wrong character further on merely ends the name, and
    // the literal expected next reports it.
    if (end == at_) {
      fail("expected a name of lower-case letters, digits and '-'");
      return std::nullopt;
    }
    std::string text(line_.substr(at_, end - at_));
    at_ = end;
    return text;
  }

  // Reads what Quoted wrote. An unescaped quote ends the text; if the line runs out first, the
  // closing literal records the problem.
  std::optional<std::string> quoted() {
    if (!literal("\"")) return std::nullopt;
    std::string text;
    while (at_ < line_.size() && line_[at_] != '"') {
      char c = line_[at_];
      if (c == '\\') {
        // Both characters of the escape are taken at once, so that an escaped quote is not seen by
        // the loop as the closing one.
        if (line_.substr(at_).starts_with("\\\\") || line_.substr(at_).starts_with("\\\"")) {
          c = line_[at_ + 1];
          at_ += 2;
        } else if (const std::optional<char> byte = hexEscape()) {
          c = *byte;
        } else {
          return std::nullopt;
        }
      } else {
        ++at_;
      }
      text += c;
    }
    if (!literal("\"")) return std::nullopt;
    return text;
  }

  /// Takes `c` when it comes next.
  bool skip(char c) {
    // Records no problem when the character is absent, unlike literal, since what it looks for is
    // optional.
    if (at_ >= line_.size() || line_[at_] != c) return false;
    ++at_;
    return true;
  }

  bool end() {
    if (at_ == line_.size()) return true;
    return fail("unexpected text at the end of the line");
  }

  // Keeps the first problem and ignores later ones, so the place reported is where the line first
  // went wrong. It returns false so that a check can fail and report in one statement. The column
  // counts bytes from 1.
  bool fail(std::string message) {
    if (!problem_) problem_ = StateFileProblem{number_, static_cast<int>(at_) + 1, message};
    return false;
  }
  const std::optional<StateFileProblem>& problem() const { return problem_; }

 private:
  std::optional<char> hexEscape() {
    unsigned value = 0;
    // substr throws when its start lies beyond the end. With a backslash as the last character
    // just one byte is left, so the start moves by 1 instead of 2 and the size test below refuses
    // the escape.
    const std::string_view digits = line_.substr(at_ + std::min<size_t>(2, line_.size() - at_));
    // from_chars must have used both digits: in \x4g it stops after the 4, and the escape is
    // refused.
    if (!line_.substr(at_).starts_with("\\x") || digits.size() < 2 ||
        std::from_chars(digits.data(), digits.data() + 2, value, 16).ptr != digits.data() + 2) {
      fail("expected \\\\, \\\" or \\x and two hexadecimal digits");
      return std::nullopt;
    }
    at_ += 4;
    return static_cast<char>(value);
  }

  int number_;
  std::string_view line_;
  // Offset of the next unread byte; it never passes the end of the line.
  size_t at_ = 0;
  std::optional<StateFileProblem> problem_;
};

// sscanf and timegm are lenient, so the fields are read loosely first and the result is then held
// against the exact form that StateFileTime writes.
std::optional<std::chrono::system_clock::time_point> ParseStateFileTime(std::string_view text) {
  if (text.size() != 20) return std::nullopt;
  std::tm utc{};
  int year = 0;
  char zone = 0;
  // The copy gives sscanf the closing NUL that a view need not have.
  if (std::sscanf(std::string(text).c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &year, &utc.tm_mon,
                  &utc.tm_mday, &utc.tm_hour, &utc.tm_min, &utc.tm_sec, &zone) != 7 ||
      zone != 'Z' || year < kFirstYear || year > kLastYear) {
    return std::nullopt;
  }
  utc.tm_year = year - 1900;
  utc.tm_mon -= 1;
  // timegm carries impossible dates over instead of refusing them: 2027-02-30 becomes 2027-03-02.
  // Written out again, that differs from the input, and the comparison below turns it away.
  const std::time_t seconds = timegm(&utc);
  const auto when = std::chrono::system_clock::from_time_t(seconds);
  if (StateFileTime(when) != text) return std::nullopt;  // a day or hour that does not exist
  return when;
}

StateFileProblem Whole(std::string message) {
  return {0, 0, std::move(message)};
}

/// The lines of `text`, each without its line end.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    // Without a further line end, `end` is npos and substr cuts the length down to what is left. A
    // line end at the very end adds no empty line: "a\nb\n" gives two lines.
    lines.push_back(text.substr(start, end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

// Fills `element` only once the whole line has been read; on a problem it stays as it was.
std::optional<StateFileProblem> ReadElement(int number, std::string_view line,
                                            RememberedElement& element) {
  LineReader reader(number, line);
  std::optional<int> area, key, first, second;
  std::optional<std::string> kind, state;
  // The chain stops at the first part that fails, and `second` then stays empty, which also keeps
  // the second half below from running.
  if (reader.literal(kElementKey) && reader.literal("area=") &&
      (area = reader.number(1, static_cast<int>(kMaxAreas))) && reader.literal(" key=") &&
      (key = reader.number(0, kElements - 1)) && reader.literal(" kind=") &&
      (kind = reader.name()) && reader.literal(" addresses=") &&
      (first = reader.number(0, kMostAddress))) {
    // No comma means one accessory and gives 0; a comma with a bad number after it gives nothing
    // and so fails the line.
    second = reader.skip(',') ? reader.number(1, kMostAddress) : 0;
  }
  if (second && reader.literal(" state=") && (state = reader.name()) && reader.end()) {
    element.area = *area;
    element.key = *key;
    element.kind = *kind;
    element.firstAddress = static_cast<int16_t>(*first);
    element.secondAddress = static_cast<int16_t>(*second);
    // The word for an unknown state leaves the field empty, the reverse of what ElementLine does.
    if (*state != kUnknownState) element.state = *state;
    return std::nullopt;
  }
  return reader.problem();
}

}  // namespace

std::string WriteStateFile(const StateFile& file) {
  std::string text;
  for (const std::string_view line : {kFirstLine, kSecondLine, kVersionLine}) {
    text += line;
    text += '\n';
  }
  text += std::string(kStationKey) + Quoted(file.station) + "\n";
  text += std::string(kSavedKey) + StateFileTime(file.saved) + "\n";
  for (const RememberedElement& element : file.elements) text += ElementLine(element) + "\n";
  // The checksum is taken before the end line is appended, so it covers the text up to and
  // including the line end before "end crc32=".
  text += std::string(kEndKey) + Hex8(Checksum(text)) + "\n";
  return text;
}

std::variant<StateFile, StateFileProblem> ReadStateFile(std::string_view text) {
  if (text.empty()) return Whole("the file is empty");
  if (text.size() > kMostStateFileBytes) {
    return Whole("the file is larger than a state file can be (" +
                 std::to_string(kMostStateFileBytes / 1024) + " KiB)");
  }
  const std::vector<std::string_view> lines = Lines(text);
  if (lines.front() != kFirstLine) {
    return StateFileProblem{1, 1, "this is not a state file of the desk"};
  }
  const int last = static_cast<int>(lines.size());
  // The closing line end counts as part of the file: a text that lacks just this last byte is
  // refused as cut short.
  if (text.back() != '\n' || !lines.back().starts_with(kEndKey)) {
    // Looks for an end line before the last line, which tells added text from a cut file. Found at
    // index i, it is line i + 1, so the first line too many is i + 2.
    for (int i = 0; i + 1 < last; ++i) {
      if (!lines[static_cast<size_t>(i)].starts_with(kEndKey)) continue;
      return StateFileProblem{i + 2, 1,
                              "text after the last line 'end crc32=...': the file was added to"};
    }
    return StateFileProblem{last, 1,
                            "the file ends before its last line 'end crc32=...': it was cut "
                            "short"};
  }
  // The 1 stands for the line end that closes the last line. What lies before this offset is the
  // text whose checksum WriteStateFile wrote.
  const size_t endStart = text.size() - lines.back().size() - 1;
  if (lines.back().substr(kEndKey.size()) != Hex8(Checksum(text.substr(0, endStart)))) {
    return StateFileProblem{last, static_cast<int>(kEndKey.size()) + 1,
                            "the checksum does not match: the file was changed or cut short"};
  }
  StateFile file;
  // Six lines are the least: two fixed lines, version, station, time and end. A file without
  // elements is therefore accepted.
  if (lines.size() < 6 || lines[1] != kSecondLine || lines[2] != kVersionLine) {
    return StateFileProblem{lines.size() < 3 || lines[1] == kSecondLine ? 3 : 2, 1,
                            "this is not a state file of this version of the desk"};
  }
  LineReader station(4, lines[3]);
  std::optional<std::string> name;
  if (!station.literal(kStationKey) || !(name = station.quoted()) || !station.end()) {
    return *station.problem();
  }
  file.station = *name;
  LineReader saved(5, lines[4]);
  if (!saved.literal(kSavedKey)) return *saved.problem();
  const std::optional<std::chrono::system_clock::time_point> when =
      ParseStateFileTime(lines[4].substr(kSavedKey.size()));
  if (!when) {
    return StateFileProblem{5, static_cast<int>(kSavedKey.size()) + 1,
                            "expected a time as YYYY-MM-DDThh:mm:ssZ"};
  }
  file.saved = *when;
  std::set<std::pair<int, int>> seen;
  // Elements start at index 5, the sixth line, and stop before the end line. With six lines the
  // loop does not run.
  for (int i = 5; i + 1 < last; ++i) {
    RememberedElement element;
    if (std::optional<StateFileProblem> problem = ReadElement(i + 1, lines[i], element)) {
      return *problem;
    }
    // insert reports false when the pair of area and key is already there, so a repeated element
    // is a problem and does not replace the first.
    if (!seen.insert({element.area, element.key}).second) {
      return StateFileProblem{i + 1, 1,
                              std::string("a second state for key ") + std::to_string(element.key) +
                                  std::string(" of area ") + std::to_string(element.area)};
    }
    file.elements.push_back(std::move(element));
  }
  return file;
}
