// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/record_line.h"

#include <algorithm>
#include <cstdio>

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

RecordLine& RecordLine::command(const DecodedCommand& c) {
  std::string bytes = "[";
  for (const uint8_t byte : c.bytes) {
    if (bytes.size() > 1) bytes += ", ";
    bytes += std::to_string(byte);
  }
  raw("bytes", bytes + "]");
  text("command", CommandKindName(c.kind));
  switch (c.kind) {
    case CommandKind::kSpeed:
      return number("loco", c.address)
          .number("step", c.step)
          .flag("light", c.light)
          .flag("reverse", c.reverse());
    case CommandKind::kFunction:
      number("decoder", c.address);
      for (int f = 1; f <= 4; ++f) {
        const char name[] = {'f', static_cast<char>('0' + f), '\0'};
        flag(name, c.functionOn(f));
      }
      return *this;
    case CommandKind::kSolenoid:
      return number("accessory", c.address).text("position", std::string_view(&c.position, 1));
    case CommandKind::kUnknown:
      return c.incomplete ? flag("incomplete", true) : *this;
    default:
      return *this;
  }
}

std::string JsonString(std::string_view text) {
  std::string json = "\"";
  for (const char ch : text) {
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
