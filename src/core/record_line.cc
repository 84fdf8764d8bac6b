// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/record_line.h"

#include <algorithm>
#include <cstdio>

// Builds a JSON object in one growing string: the constructor opens it with the time, and the
// typed field calls go through `raw`, which puts the comma first because "t" always precedes.
RecordLine::RecordLine(double seconds, int decimals) {
  char formatted[48];
  std::snprintf(formatted, sizeof formatted, "%.*f", std::clamp(decimals, 0, 9), seconds);
  line_ = "{\"t\": ";
  line_ += formatted;
}

RecordLine& RecordLine::raw(std::string_view name, std::string_view json) {
  line_ += ", ";
  line_ += JsonString(name);
  line_ += ": ";
  line_ += json;
  return *this;
}

RecordLine& RecordLine::text(std::string_view name, std::string_view value) {
  return raw(name, JsonString(value));
}

RecordLine& RecordLine::number(std::string_view name, int64_t value) {
  return raw(name, std::to_string(value));
}

RecordLine& RecordLine::flag(std::string_view name, bool value) {
  return raw(name, value ? "true" : "false");
}

std::string JsonString(std::string_view text) {
  std::string json = "\"";
  for (const char ch : text) {
    // Where char is signed, a UTF-8 byte above 0x7f would be negative and pass for a control
    // character.
    const auto byte = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      json += '\\';
      json += ch;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      json += escaped;
    } else {
      json += ch;
    }
  }
  return json + "\"";
}
