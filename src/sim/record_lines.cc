#include "sim/record_lines.h"

#include <cstdio>

namespace sim {

namespace {

std::string Seconds(double t) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", t);
  return text;
}

std::string Bool(bool value) {
  return value ? "true" : "false";
}

std::string Field(std::string_view name, const std::string& value) {
  return ", " + JsonString(name) + ": " + value;
}

std::string DecodedFields(const DecodedCommand& c) {
  switch (c.kind) {
    case CommandKind::kSpeed:
      return Field("loco", std::to_string(c.address)) + Field("step", std::to_string(c.step)) +
             Field("light", Bool(c.light)) + Field("reverse", Bool(c.reverse()));
    case CommandKind::kFunction: {
      std::string fields = Field("decoder", std::to_string(c.address));
      for (int f = 1; f <= 4; ++f) {
        const char name[] = {'f', static_cast<char>('0' + f), '\0'};
        fields += Field(name, Bool(c.functionOn(f)));
      }
      return fields;
    }
    case CommandKind::kSolenoid:
      return Field("accessory", std::to_string(c.address)) +
             Field("position", JsonString(std::string(1, c.position)));
    case CommandKind::kUnknown:
      return c.incomplete ? Field("incomplete", "true") : "";
    default:
      return "";
  }
}

}  // namespace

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

std::string CommandRecordLine(const DecodedCommand& command, double t, std::optional<int> element) {
  std::string bytes;
  for (const uint8_t byte : command.bytes) {
    if (!bytes.empty()) bytes += ", ";
    bytes += std::to_string(byte);
  }
  return "{\"t\": " + Seconds(t) + ", \"bytes\": [" + bytes + "]" +
         Field("command", JsonString(CommandKindName(command.kind))) + DecodedFields(command) +
         (element ? Field("element", std::to_string(*element)) : "") + "}";
}

std::string WarningRecordLine(const Warning& warning, double t) {
  return "{\"t\": " + Seconds(t) + Field("warning", JsonString(WarningKindName(warning.kind))) +
         Field("detail", JsonString(warning.detail)) + "}";
}

}  // namespace sim
