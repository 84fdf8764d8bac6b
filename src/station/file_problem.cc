// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/file_problem.h"

#include "core/escaped_text.h"

// Formats layout problems for output: NoteLines marks its messages and passes them to
// ProblemLines, which puts the program's name before each FormatProblem result and ends it with a
// line end. An empty list gives an empty string.
std::string FormatProblem(std::string_view file, const LayoutProblem& problem) {
  std::string out = EscapeControlCharacters(file);
  if (problem.line > 0) {
    out += ':';
    out += std::to_string(problem.line);
    out += ':';
    out += std::to_string(problem.column);
  }
  return out + ": " + problem.message;
}

std::string ProblemLines(std::string_view program, std::string_view file,
                         const std::vector<LayoutProblem>& problems) {
  std::string lines;
  for (const LayoutProblem& problem : problems) {
    lines += std::string(program) + ": " + FormatProblem(file, problem) + "\n";
  }
  return lines;
}

std::string NoteLines(std::string_view program, std::string_view file,
                      const std::vector<LayoutProblem>& notes) {
  // A copy, so that the caller's notes keep their messages without the prefix.
  std::vector<LayoutProblem> marked = notes;
  for (LayoutProblem& note : marked) note.message.insert(0, "note: ");
  return ProblemLines(program, file, marked);
}
