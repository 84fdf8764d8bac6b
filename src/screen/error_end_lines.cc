// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/error_end_lines.h"

#include "core/console.h"

namespace {
constexpr std::string_view kKeyPrompt = "Beliebige Taste zum Fortsetzen drücken";
}  // namespace

void WriteErrorLine(Console& console, std::string_view line) {
  console.endLine();
  console.writeText(line);
  console.endLine();
}

void WriteKeyPrompt(Console& console) {
  console.endLine();
  // No line end follows here: the cursor has to wait behind the prompt, and EndKeyPrompt moves it
  // on once a key has come.
  console.writeText(kKeyPrompt);
}

void EndKeyPrompt(Console& console) {
  console.endLine();
}
