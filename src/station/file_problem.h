// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

/// One thing wrong with a layout file (or, for a note, suspicious in it).
struct LayoutProblem {
  int line = 0;  ///< from 1; 0 for a file that cannot be read and for "N more errors not shown"
  int column = 0;
  std::string message;

  bool operator==(const LayoutProblem&) const = default;
};

/// "FILE:LINE:COLUMN: message", or "FILE: message" for a problem without a place; FILE with its
/// control characters escaped. Messages escape the outside text they quote.
std::string FormatProblem(std::string_view file, const LayoutProblem& problem);

/// One line "PROGRAM: FILE:LINE:COLUMN: message" per problem, as a program prints them on
/// standard error.
std::string ProblemLines(std::string_view program, std::string_view file,
                         const std::vector<LayoutProblem>& problems);

/// The same for notes, each message after "note: ", so that it does not read as an error.
std::string NoteLines(std::string_view program, std::string_view file,
                      const std::vector<LayoutProblem>& notes);
