// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/toml_syntax_error.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/escaped_text.h"
#include "station/toml_parser.h"

namespace {

constexpr std::string_view kPrefix = "Error while parsing ";
constexpr std::string_view kValues =
    "give a whole number such as 12, a text in quotes such as \"signal\", or a list in [ ]";

/// The pieces one after the other. GCC 12 at -O3 takes "literal" + a temporary string for an
/// overlapping copy and warns, so messages are put together by appending.
std::string Cat(std::initializer_list<std::string_view> pieces) {
  std::string out;
  for (const std::string_view piece : pieces) out += piece;
  return out;
}

struct Place {
  int line = 0;
  int column = 0;
};

bool IsContinuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

/// The byte offset of a place whose columns count characters, as the parser's do.
size_t OffsetOf(std::string_view text, Place place) {
  size_t pos = 0;
  for (int line = 1; line < place.line && pos < text.size(); ++line) {
    const size_t end = text.find('\n', pos);
    pos = end == std::string_view::npos ? text.size() : end + 1;
  }
  for (int column = 1; column < place.column && pos < text.size(); ++column) {
    do ++pos;
    while (pos < text.size() && IsContinuation(text[pos]));
  }
  return pos;
}

Place PlaceAt(std::string_view text, size_t offset) {
  Place place{1, 1};
  for (size_t pos = 0; pos < offset && pos < text.size(); ++pos) {
    if (text[pos] == '\n') {
      place = {place.line + 1, 1};
    } else if (!IsContinuation(text[pos])) {
      ++place.column;
    }
  }
  return place;
}

size_t LineStart(std::string_view text, size_t offset) {
  const size_t newline = offset == 0 ? std::string_view::npos : text.rfind('\n', offset - 1);
  return newline == std::string_view::npos ? 0 : newline + 1;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

/// What stands at `offset`, for "found …".
std::string Found(std::string_view text, size_t offset) {
  if (offset >= text.size()) return "the end of the file";
  if (text[offset] == '\n' || text[offset] == '\r') return "the end of the line";
  size_t end = offset + 1;
  while (end < text.size() && IsContinuation(text[end])) ++end;
  return Cat({"'", EscapeControlCharacters(text.substr(offset, end - offset)), "'"});
}

/// The parser's words: what it was reading ("string", "table header", …) and what it found.
struct ParserWords {
  std::string_view context;
  std::string_view detail;
};

ParserWords Split(std::string_view description) {
  if (!description.starts_with(kPrefix)) return {{}, description};
  description.remove_prefix(kPrefix.size());
  const size_t colon = description.find(": ");
  if (colon == std::string_view::npos) return {{}, description};
  return {description.substr(0, colon), description.substr(colon + 2)};
}

bool Has(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// --- the first of two equal keys ----------------------------------------------------------------

/// The names of a key as written ("a.b", "\"Q\""), one per dotted part.
std::vector<std::string> KeyParts(std::string_view written) {
  std::vector<std::string> parts;
  toml::table parsed;
  try {
    parsed = toml::parse(std::string(written) + " = 0\n");
  } catch (const toml::parse_error&) {
    return parts;
  }
  const toml::table* table = &parsed;
  while (table != nullptr && table->size() == 1) {
    const toml::table* inner = nullptr;
    for (auto&& [key, value] : *table) {
      parts.emplace_back(key.str());
      inner = value.as_table();
    }
    table = inner;
  }
  return parts;
}

bool Before(const toml::source_position& a, const toml::source_position& b) {
  return a.line != b.line ? a.line < b.line : a.column < b.column;
}

/// The table that the last [header] of `text` opened (an [[array]]'s last table); the root
/// when there is none.
const toml::table* CurrentTable(const toml::table& root, std::string_view text) {
  const toml::table* current = &root;
  toml::source_position latest{};
  std::function<void(const toml::node&)> visit = [&](const toml::node& node) {
    if (const toml::table* table = node.as_table()) {
      if (table->is_inline()) return;
      const toml::source_position at = table->source().begin;
      const size_t offset =
          OffsetOf(text, {static_cast<int>(at.line), static_cast<int>(at.column)});
      if (at.line > 0 && offset < text.size() && text[offset] == '[' && !Before(at, latest)) {
        current = table;
        latest = at;
      }
      for (auto&& [key, value] : *table) visit(value);
    } else if (const toml::array* array = node.as_array()) {
      for (const toml::node& item : *array) visit(item);
    }
  };
  for (auto&& [key, value] : root) visit(value);
  return current;
}

/// The line where the key written `written` was first given, read from the file up to the line
/// of the second; nothing when that part of the file cannot tell.
std::optional<int> FirstLine(std::string_view text, size_t secondLine, std::string_view written,
                             bool header) {
  const std::string_view before = text.substr(0, secondLine);
  toml::table root;
  try {
    root = toml::parse(before);
  } catch (const toml::parse_error&) {
    return std::nullopt;
  }
  const std::vector<std::string> parts = KeyParts(written);
  if (parts.empty()) return std::nullopt;
  const toml::table* table = header ? &root : CurrentTable(root, before);
  for (size_t i = 0; i < parts.size(); ++i) {
    const auto found = table->find(parts[i]);
    if (found == table->end()) return std::nullopt;
    const toml::node* node = &found->second;
    const toml::array* array = node->as_array();
    if (array != nullptr && !array->empty()) node = &array->back();
    table = node->as_table();
    // The last part, or a part that is a value and so cannot hold the next: given before.
    if (i + 1 == parts.size() || table == nullptr || table->is_inline()) {
      return static_cast<int>(found->first.source().begin.line);
    }
  }
  return std::nullopt;
}

std::string Twice(const std::string& name, std::optional<int> first) {
  if (!first) return name + " is given twice; give each key once";
  return Cat({name, " is given twice (first at line ", std::to_string(*first), ")"});
}

/// A key given twice in one table. The parser stands after the '=' (or at a dotted part); the
/// user mends the key, which starts the line or follows the '{' or ',' of an inline table.
LayoutProblem KeyTwice(std::string_view text, size_t offset) {
  const size_t lineStart = LineStart(text, offset);
  size_t start = offset;
  while (start > lineStart && text[start - 1] != '{' && text[start - 1] != ',') --start;
  const bool inlineTable = start > lineStart;
  while (start < text.size() && IsBlank(text[start])) ++start;
  size_t end = text.find('=', start);
  if (end == std::string_view::npos || end > text.find('\n', start)) end = offset;
  end = std::max(end, start);
  while (end > start && IsBlank(text[end - 1])) --end;
  const std::string_view written = text.substr(start, end - start);
  const Place at = PlaceAt(text, start);
  // An inline table is written on one line, so its first key is on this line too.
  const std::optional<int> first =
      inlineTable ? std::optional<int>(at.line) : FirstLine(text, lineStart, written, false);
  return {at.line, at.column, Twice(EscapeControlCharacters(written), first)};
}

/// The header that line `line` starts with, such as "[[area.element]]", and where it starts;
/// nothing when the line holds no header.
std::optional<std::pair<std::string_view, Place>> HeaderOnLine(std::string_view text, int line) {
  size_t start = OffsetOf(text, {line, 1});
  while (start < text.size() && IsBlank(text[start])) ++start;
  if (start >= text.size() || text[start] != '[') return std::nullopt;
  const size_t lineEnd = std::min(text.find('\n', start), text.size());
  size_t end = text.rfind(']', lineEnd);
  if (end == std::string_view::npos || end < start) return std::nullopt;
  return std::pair{text.substr(start, end + 1 - start), PlaceAt(text, start)};
}

/// The name inside a header's brackets, as written.
std::string_view HeaderName(std::string_view header) {
  size_t start = 0;
  while (start < header.size() && (header[start] == '[' || IsBlank(header[start]))) ++start;
  size_t end = header.size();
  while (end > start && (header[end - 1] == ']' || IsBlank(header[end - 1]))) --end;
  return header.substr(start, end - start);
}

/// [[area]] after an [[area.element]] that no [[area]] came before: the parser made the
/// element's "area" a table of its own, which the list of areas then clashes with. What is to
/// mend is the element's place, so it is said there.
std::optional<LayoutProblem> TableBeforeItsOwner(std::string_view text, std::string_view header,
                                                 Place headerAt, std::string_view name,
                                                 std::optional<int> first) {
  if (!first || !header.starts_with("[[")) return std::nullopt;
  const auto earlier = HeaderOnLine(text, *first);
  if (!earlier) return std::nullopt;
  const auto [earlierHeader, at] = *earlier;
  if (!HeaderName(earlierHeader).starts_with(Cat({name, "."}))) return std::nullopt;
  const std::string shown = EscapeControlCharacters(earlierHeader);
  const std::string owner = EscapeControlCharacters(header);
  return LayoutProblem{at.line, at.column,
                       Cat({shown, " comes before any ", owner, "; give it below the ", owner,
                            " it belongs to (the first ", owner, " is at line ",
                            std::to_string(headerAt.line), ")"})};
}

/// A [table] or [[table]] header that names what is already there.
LayoutProblem HeaderTwice(std::string_view text, size_t offset, std::string_view detail) {
  const size_t close = text.find(']', offset);
  const size_t lineEnd = text.find('\n', offset);
  if (close == std::string_view::npos || close > lineEnd) return {};
  size_t nameStart = offset;
  while (nameStart < close && (text[nameStart] == '[' || IsBlank(text[nameStart]))) ++nameStart;
  size_t nameEnd = close;
  while (nameEnd > nameStart && IsBlank(text[nameEnd - 1])) --nameEnd;
  const std::string_view name = text.substr(nameStart, nameEnd - nameStart);
  size_t headerEnd = close + 1;
  if (headerEnd < text.size() && text[headerEnd] == ']') ++headerEnd;
  const std::string header = EscapeControlCharacters(text.substr(offset, headerEnd - offset));
  const Place at = PlaceAt(text, offset);
  const std::optional<int> first = FirstLine(text, LineStart(text, offset), name, true);
  // "… as table", "… as array-of-tables": the name stands for something of another sort.
  if (!Has(detail, " as ")) return {at.line, at.column, Twice(header, first)};
  if (auto beforeOwner = TableBeforeItsOwner(text, header, at, name, first)) return *beforeOwner;
  const std::string where = first ? Cat({" (line ", std::to_string(*first), ")"}) : "";
  return {at.line, at.column,
          Cat({header, " clashes with ", EscapeControlCharacters(name), where,
               "; a name is given once, as a [table], as a list of [[tables]] or as a value"})};
}

// --- texts that do not end ----------------------------------------------------------------------

/// Where `quote` closes the string whose text starts at `from` (npos: it never does); a basic
/// string's backslash escapes the character after it, a literal string's stands for itself.
size_t StringEnd(std::string_view text, size_t from, std::string_view quote, bool oneLine) {
  for (size_t pos = from; pos < text.size(); ++pos) {
    if (oneLine && text[pos] == '\n') return pos;
    if (quote[0] == '"' && text[pos] == '\\') {
      ++pos;
    } else if (text.substr(pos).starts_with(quote)) {
      return pos;
    }
  }
  return std::string_view::npos;
}

/// Where the text of several lines that the file ends in opens, read as the parser reads it:
/// a ''' or """ in a comment, or inside another string, opens nothing. npos: none is open.
size_t OpenMultiLineText(std::string_view text) {
  for (size_t pos = 0; pos < text.size();) {
    const char c = text[pos];
    if (c == '#') {
      const size_t lineEnd = text.find('\n', pos);
      if (lineEnd == std::string_view::npos) return std::string_view::npos;
      pos = lineEnd + 1;
      continue;
    }
    if (c != '\'' && c != '"') {
      ++pos;
      continue;
    }
    const std::string three(3, c);
    const std::string_view quote =
        text.substr(pos).starts_with(three) ? text.substr(pos, 3) : text.substr(pos, 1);
    const size_t end = StringEnd(text, pos + quote.size(), quote, quote.size() == 1);
    if (end == std::string_view::npos) return quote.size() == 3 ? pos : std::string_view::npos;
    pos = end + quote.size();
    // A text of several lines may end in one or two quotes of its own before its closing three.
    while (quote.size() == 3 && pos < text.size() && text[pos] == c) ++pos;
  }
  return std::string_view::npos;
}

/// A text in quotes that ends with the file: either a text of several lines that is never
/// closed, named where it opens, or a string cut off on the file's last line.
LayoutProblem UnclosedAtTheEnd(std::string_view text, Place at) {
  const size_t opening = OpenMultiLineText(text);
  if (opening != std::string_view::npos) {
    const Place open = PlaceAt(text, opening);
    const std::string quotes(text.substr(opening, 3));
    const std::string example = quotes == "'''" ? ", as the diagram ends with a line of '''" : "";
    return {open.line, open.column,
            Cat({"the text that starts with ", quotes, " here is not closed; end it with ", quotes,
                 example})};
  }
  return {at.line, at.column, "a string is not closed on its line; end it with its quote"};
}

// --- the table of faults ------------------------------------------------------------------------

struct Fault {
  std::string_view text;
  ParserWords words;
  Place at;
  size_t offset;
};

/// One kind of syntax fault: how to recognise the parser's words for it and what to say.
struct SyntaxRule {
  std::function<bool(const Fault&)> matches;
  std::function<LayoutProblem(const Fault&)> problem;
};

bool IsString(const Fault& f) {
  return f.words.context == "string" || f.words.context == "literal string";
}

bool AtLineEnd(const Fault& f) {
  return f.offset >= f.text.size() || f.text[f.offset] == '\n' || f.text[f.offset] == '\r';
}

/// Overlong forms, surrogates (U+D800 to U+DFFF) and code points past U+10FFFF have the right
/// shape but are no UTF-8; their second byte gives them away.
bool SecondByteFits(unsigned char lead, unsigned char second) {
  switch (lead) {
    case 0xE0:
      return second >= 0xA0;
    case 0xED:
      return second <= 0x9F;
    case 0xF0:
      return second >= 0x90;
    case 0xF4:
      return second <= 0x8F;
    default:
      return true;
  }
}

/// Where the bytes from `from` on stop being UTF-8 (the parser's column can be one short).
size_t FirstNonUtf8(std::string_view text, size_t from) {
  for (size_t pos = from; pos < text.size();) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    const size_t length = lead < 0x80                    ? 1
                          : lead >= 0xC2 && lead <= 0xDF ? 2
                          : lead >= 0xE0 && lead <= 0xEF ? 3
                          : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                         : 0;
    if (length == 0 || pos + length > text.size()) return pos;
    for (size_t i = 1; i < length; ++i) {
      if (!IsContinuation(text[pos + i])) return pos;
    }
    if (!SecondByteFits(lead, static_cast<unsigned char>(text[pos + 1]))) return pos;
    pos += length;
  }
  return text.size();
}

/// The fault is on a line that starts with '[', as a table header does.
bool InHeaderLine(const Fault& f) {
  size_t pos = LineStart(f.text, f.offset);
  while (pos < f.text.size() && IsBlank(f.text[pos])) ++pos;
  return pos <= f.offset && pos < f.text.size() && f.text[pos] == '[';
}

bool IsNumber(const Fault& f) {
  return f.words.context.ends_with("integer") || f.words.context.starts_with("floating-point");
}

LayoutProblem Said(const Fault& f, std::string message) {
  return {f.at.line, f.at.column, std::move(message)};
}

const std::vector<SyntaxRule>& Rules() {
  static const std::vector<SyntaxRule> rules = {
      {[](const Fault& f) {
         return Has(f.words.detail, "cannot redefine") && f.offset < f.text.size() &&
                f.text[f.offset] == '[';
       },
       [](const Fault& f) {
         LayoutProblem problem = HeaderTwice(f.text, f.offset, f.words.detail);
         return problem.line > 0 ? problem : Said(f, "a table header is given twice");
       }},
      {[](const Fault& f) { return Has(f.words.detail, "cannot redefine"); },
       [](const Fault& f) { return KeyTwice(f.text, f.offset); }},
      // A list not closed with ] takes the next [table] header for a list inside it.
      {[](const Fault& f) {
         return (f.words.context == "array" || f.words.context == "value") && InHeaderLine(f);
       },
       [](const Fault& f) {
         return Said(f,
                     "a table header inside a list: the list in [ ] above it is not closed "
                     "with ]");
       }},
      {[](const Fault& f) { return Has(f.words.detail, "maximum nested value depth"); },
       [](const Fault& f) {
         return Said(f,
                     "lists and tables nested more than 256 deep; a layout file needs no more "
                     "than a route's list of steps, each step a table in { }");
       }},
      {[](const Fault& f) { return Has(f.words.detail, "after '\\r'"); },
       [](const Fault& f) {
         return Said(f,
                     "a carriage return without a line feed; save the file with Unix (LF) or "
                     "Windows (CR LF) line ends");
       }},
      {[](const Fault& f) { return IsString(f) && Has(f.words.detail, "end-of-file"); },
       [](const Fault& f) { return UnclosedAtTheEnd(f.text, f.at); }},
      {[](const Fault& f) { return IsString(f) && AtLineEnd(f); },
       [](const Fault& f) {
         return Said(f,
                     "a string is not closed on its line; end it with its quote, or write a "
                     "text of several lines between ''' and '''");
       }},
      {[](const Fault& f) { return IsString(f) && Has(f.words.detail, "control character"); },
       [](const Fault& f) {
         return Said(f, Cat({"a control character in a string (", Found(f.text, f.offset),
                             "); a string holds printable characters only"}));
       }},
      {[](const Fault& f) { return Has(f.words.detail, "escape sequence"); },
       [](const Fault& f) {
         return Said(f,
                     "an escape that TOML does not know; write \\\\ for a backslash, or the text "
                     "between ' quotes, where every character stands for itself");
       }},
      {[](const Fault& f) { return Has(f.words.detail, "utf-8"); },
       [](const Fault& f) {
         const Place at = PlaceAt(f.text, FirstNonUtf8(f.text, LineStart(f.text, f.offset)));
         return LayoutProblem{at.line, at.column,
                              "bytes that are not UTF-8; save the layout file as UTF-8 text"};
       }},
      {[](const Fault& f) { return f.words.detail.starts_with("expected '=', saw"); },
       [](const Fault& f) {
         return Said(f, Cat({"a key is followed by = and its value, as in key = 1; found ",
                             Found(f.text, f.offset)}));
       }},
      {[](const Fault& f) {
         return f.words.detail.starts_with("expected a comment or whitespace");
       },
       [](const Fault& f) {
         return Said(f, Cat({"only a comment (# …) may follow a value on its line; found ",
                             Found(f.text, f.offset)}));
       }},
      {[](const Fault& f) { return f.words.detail.starts_with("expected keys, tables"); },
       [](const Fault& f) {
         return Said(
             f, Cat({"a line holds key = value, a [table] or [[table]] header, or a # comment; "
                     "found ",
                     Found(f.text, f.offset)}));
       }},
      {[](const Fault& f) { return f.words.context == "table header"; },
       [](const Fault& f) {
         return Said(f,
                     Cat({"a table header is written on one line, as [locomotives] or [[element]]; "
                          "found ",
                          Found(f.text, f.offset)}));
       }},
      {[](const Fault& f) { return f.words.context == "inline table"; },
       [](const Fault& f) {
         return Said(
             f, Cat({"a table in { } is written on one line, its fields separated by commas, as "
                     "in { element = 1, state = \"straight\" }; found ",
                     Found(f.text, f.offset)}));
       }},
      {[](const Fault& f) { return f.words.context == "array"; },
       [](const Fault& f) {
         return Said(f,
                     Cat({"a list in [ ] has its items separated by commas and ends with ]; found ",
                          Found(f.text, f.offset)}));
       }},
      {[](const Fault& f) { return Has(f.words.detail, "not representable in 64 bits"); },
       [](const Fault& f) {
         return Said(f, Cat({"a number far too large for any field; ", std::string(kValues)}));
       }},
      {[](const Fault& f) { return IsNumber(f); },
       [](const Fault& f) {
         const std::string found = AtLineEnd(f) ? "" : Cat({"; found ", Found(f.text, f.offset)});
         return Said(f,
                     Cat({"a whole number is written in digits, without leading zeros, such as 12",
                          found}));
       }},
      {[](const Fault& f) {
         return Has(f.words.detail, "could not determine value type") ||
                f.words.detail.starts_with("expected value") || f.words.context == "boolean" ||
                Has(f.words.context, "date") || Has(f.words.context, "time");
       },
       [](const Fault& f) {
         return Said(f, Cat({"no value the layout file knows; ", std::string(kValues)}));
       }},
  };
  return rules;
}

}  // namespace

LayoutProblem SyntaxProblem(std::string_view text, std::string_view description, int line,
                            int column) {
  const Place at{std::max(line, 1), std::max(column, 1)};
  const Fault fault{text, Split(description), at, OffsetOf(text, at)};
  for (const SyntaxRule& rule : Rules()) {
    if (rule.matches(fault)) return rule.problem(fault);
  }
  const std::string_view detail = fault.words.detail.empty() ? description : fault.words.detail;
  return {at.line, at.column, Cat({"not valid TOML here: ", EscapeControlCharacters(detail)})};
}
