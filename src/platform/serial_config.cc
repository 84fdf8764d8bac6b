// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/serial_config.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <vector>

#include "core/errors.h"

namespace {

// Turns a channel configuration text into SerialSettings and raises an error at the first part
// that does not fit. The text is lowered and cut at the colon into port and fields; the first four
// fields go by position, the later ones by a prefix that selects the member to set. Numbers pass
// through ParseNumber, and the parser turns its empty result into a rejection. Options left out
// keep the defaults of SerialSettings.
struct TimeoutOption {
  std::string_view prefix;
  int SerialSettings::*field;
};

constexpr std::array<TimeoutOption, 3> kTimeoutOptions = {{
    {"cs", &SerialSettings::ctsTimeoutMs},
    {"ds", &SerialSettings::dsrTimeoutMs},
    {"cd", &SerialSettings::carrierDetectTimeoutMs},
}};

struct ParityLetter {
  std::string_view letter;
  Parity parity;
};

constexpr std::array<ParityLetter, 3> kParityLetters = {{
    {"n", Parity::kNone},
    {"e", Parity::kEven},
    {"o", Parity::kOdd},
}};

constexpr int kLargestTimeoutMs = 65535;

// Must not return: the parser dereferences its optionals right after the check that calls this.
[[noreturn]] void RejectConfiguration(std::string_view text, std::string_view why) {
  RaiseError(error::kIllegalFunctionCall, ErrorModule::kLink, 0,
             "channel configuration \"" + std::string(text) + "\": " + std::string(why));
}

// The whole field must be a number in the range: "8x" stops before the end and an overflow sets
// `fault`, so both give nothing. A minus sign is parsed, but the ranges used here start at 0 or 1
// and so exclude negative values.
std::optional<int> ParseNumber(std::string_view digits, int smallest, int largest) {
  int value = 0;
  const char* end = digits.data() + digits.size();
  const auto [stop, fault] = std::from_chars(digits.data(), end, value);
  if (digits.empty() || fault != std::errc{} || stop != end) return std::nullopt;
  if (value < smallest || value > largest) return std::nullopt;
  return value;
}

// Empty fields are kept, so "8,,2" gives three and an empty text gives one. The views point into
// `text`, which must outlive them.
std::vector<std::string_view> SplitAtCommas(std::string_view text) {
  std::vector<std::string_view> fields;
  for (size_t start = 0;;) {
    const size_t comma = text.find(',', start);
    // Without a further comma the count is huge, and substr cuts it to the rest of the text.
    fields.push_back(text.substr(start, comma - start));
    if (comma == std::string_view::npos) return fields;
    start = comma + 1;
  }
}

}  // namespace

SerialSettings ParseSerialConfiguration(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  });
  // Port and fields are views into `lower`, which must stay unchanged until the end; `text` keeps
  // the original spelling for the error messages.
  const std::string_view config = lower;

  SerialSettings settings;
  const size_t colon = config.find(':');
  if (colon == std::string_view::npos) RejectConfiguration(text, "no port");
  const std::string_view port = config.substr(0, colon);
  if (!port.starts_with("com") || !ParseNumber(port.substr(3), 1, 99)) {
    RejectConfiguration(text, "the port is not COMn");
  }
  settings.port = "COM" + std::string(port.substr(3));

  const std::vector<std::string_view> fields = SplitAtCommas(config.substr(colon + 1));
  // Guards the fixed indexes 0 to 3 below.
  if (fields.size() < 4) RejectConfiguration(text, "baud, parity, data and stop bits expected");

  const std::optional<int> baud = ParseNumber(fields[0], 1, 115200);
  if (!baud) RejectConfiguration(text, "bad baud rate");
  settings.baud = *baud;

  // The whole field is compared, so "even" is rejected where "e" passes.
  const auto parity = std::find_if(kParityLetters.begin(), kParityLetters.end(),
                                   [&](const ParityLetter& p) { return p.letter == fields[1]; });
  if (parity == kParityLetters.end()) RejectConfiguration(text, "bad parity");
  settings.parity = parity->parity;

  const std::optional<int> dataBits = ParseNumber(fields[2], 5, 8);
  if (!dataBits) RejectConfiguration(text, "bad data bits");
  settings.dataBits = *dataBits;

  const std::optional<int> stopBits = ParseNumber(fields[3], 1, 2);
  if (!stopBits) RejectConfiguration(text, "bad stop bits");
  settings.stopBits = *stopBits;

  // "cs10000" matches "cs" and puts 10000 into ctsTimeoutMs. A repeated option overwrites the
  // earlier one; a bare "cs" or an empty field after a trailing comma is rejected.
  for (size_t i = 4; i < fields.size(); ++i) {
    const std::string_view field = fields[i];
    const auto option =
        std::find_if(kTimeoutOptions.begin(), kTimeoutOptions.end(),
                     [&](const TimeoutOption& o) { return field.starts_with(o.prefix); });
    if (option == kTimeoutOptions.end()) RejectConfiguration(text, "unknown option");
    const std::optional<int> ms =
        ParseNumber(field.substr(option->prefix.size()), 0, kLargestTimeoutMs);
    if (!ms) RejectConfiguration(text, "bad time-out");
    settings.*(option->field) = *ms;
  }
  // Comes after the options so that they count: without any it is 10 * max(1000, 0) = 10000, with
  // "cd2000" it is 20000.
  settings.openTimeoutMs = 10 * std::max(settings.dsrTimeoutMs, settings.carrierDetectTimeoutMs);
  return settings;
}
