// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/record_command.h"

#include <string>

// Writes a decoded command into a record line: first its raw bytes as a bracketed list, then the
// kind's name, then the fields that kind carries. Kinds without a case of their own get only the
// first two.
RecordLine& RecordCommand(RecordLine& line, const DecodedCommand& c) {
  std::string bytes = "[";
  for (const uint8_t byte : c.bytes) {
    // A size above 1 means a number already follows the bracket: 10 and 5 give "[10, 5]".
    if (bytes.size() > 1) bytes += ", ";
    bytes += std::to_string(byte);
  }
  line.raw("bytes", bytes + "]");
  line.text("command", CommandKindName(c.kind));
  switch (c.kind) {
    case CommandKind::kSpeed:
      return line.number("loco", c.address)
          .number("step", c.step)
          .flag("light", c.light)
          .flag("reverse", c.reverse());
    case CommandKind::kFunction:
      line.number("decoder", c.address);
      for (int f = 1; f <= 4; ++f) {
        const char name[] = {'f', static_cast<char>('0' + f), '\0'};
        line.flag(name, c.functionOn(f));
      }
      return line;
    case CommandKind::kSolenoid:
      return line.number("accessory", c.address).text("position", std::string_view(&c.position, 1));
    case CommandKind::kUnknown:
      // The flag appears only when it is true.
      return c.incomplete ? line.flag("incomplete", true) : line;
    default:
      return line;
  }
}
