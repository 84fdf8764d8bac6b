// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/simulator.h"

#include <cmath>

#include "screen/builtin_station.h"
#include "sim/record_lines.h"

namespace sim {

namespace {

// Turns bytes from the line into decoded commands, and each command into a record line, a trace
// entry and changes to the interface and station states. Bytes go from receive() through the
// decoder to take(), and the warnings meet in warn(), so the sink and the trace see commands and
// warnings in one common order. The caller hands in `now`; no clock is read here.
std::string ByteList(const std::vector<uint8_t>& bytes) {
  std::string text;
  for (const uint8_t byte : bytes) {
    if (!text.empty()) text += ' ';
    text += std::to_string(byte);
  }
  return text;
}

std::string OnOff(bool on) {
  return on ? "on" : "off";
}

}  // namespace

std::string CommandSummary(const DecodedCommand& c) {
  const std::string address = std::to_string(c.address);
  switch (c.kind) {
    case CommandKind::kGo:
      return "GO";
    case CommandKind::kStop:
      return "STOP";
    case CommandKind::kSpeed:
      return "loco " + address + (c.reverse() ? " reverse" : " step " + std::to_string(c.step)) +
             ", light " + OnOff(c.light);
    case CommandKind::kFunction: {
      std::string text = "decoder " + address;
      for (int f = 1; f <= 4; ++f) {
        text += " F";
        // One digit is enough, as f stays within 1 to 4. With F1 and F3 on, decoder 60 gives
        // "decoder 60 F1+ F2- F3+ F4-".
        text += static_cast<char>('0' + f);
        text += c.functionOn(f) ? '+' : '-';
      }
      return text;
    }
    case CommandKind::kSolenoid:
      return "accessory " + address + " " + c.position + " solenoid on";
    case CommandKind::kSwitchOff:
      return "solenoid off";
    case CommandKind::kUnknown:
      return "unknown byte " + std::to_string(c.bytes.front()) + (c.incomplete ? " (cut off)" : "");
  }
  return {};
}

namespace {

std::vector<StationState::Elements> AreaElements(const Station& station) {
  std::vector<StationState::Elements> areas;
  for (size_t area = 0; area < station.areas.size(); ++area) {
    areas.push_back(TablesOf(station, area).elements);
  }
  return areas;
}

}  // namespace

// Members are initialised in the order the class declares them, stationFile_ before tables_ and
// station_. The parameter has been moved from by then, so the later initialisers must test
// stationFile_, not `station`.
Simulator::Simulator(double coilLimitSeconds, LineSink sink, std::shared_ptr<const Station> station)
    : stationFile_(std::move(station)),
      tables_(TablesOf(stationFile_ ? *stationFile_ : BuiltinStation())),
      interface_(coilLimitSeconds),
      station_(AreaElements(stationFile_ ? *stationFile_ : BuiltinStation())),
      sink_(std::move(sink)) {}

// All commands of one read carry the same `now`. The rate is counted last, so its warning follows
// the commands decoded from the bytes that caused it.
void Simulator::receive(std::span<const uint8_t> bytes, double now) {
  for (const DecodedCommand& command : decoder_.feed(bytes)) take(command, now);
  advance(now);
  if (const std::optional<double> rate = rate_.count(bytes.size(), now)) {
    raise({WarningKind::kLineRateTooHigh,
           std::to_string(std::lround(*rate)) + " bytes/s, more than the " +
               std::to_string(std::lround(kLineBytesPerSecond)) + " bytes/s of a 2400-baud line"},
          now);
  }
}

void Simulator::advance(double now) {
  warn(interface_.advance(now), now);
}

void Simulator::finish(double now) {
  for (const DecodedCommand& command : decoder_.finish()) take(command, now);
  advance(now);
}

void Simulator::take(const DecodedCommand& command, double now) {
  // A coil warning that fell due before this command is older, so it goes first.
  warn(interface_.advance(now), now);
  ++commandCount_;
  const bool solenoid = command.kind == CommandKind::kSolenoid;
  const std::optional<int> element = solenoid ? station_.elementOf(command.address) : std::nullopt;
  // Records of a station of one area stay as they were: only several areas name theirs.
  std::optional<int> area;
  // The index counts from 0 and the record from 1: index 1 is written as area 2. areaOf() is read
  // only for an accessory that has an element.
  if (element && station_.areaCount() > 1) {
    area = static_cast<int>(*station_.areaOf(command.address)) + 1;
  }
  // The command is recorded before it is applied, so the warnings it causes come after it in both
  // the record and the trace.
  sink_(CommandRecordLine(command, now, element, area), LineKind::kCommand);
  remember({now, ByteList(command.bytes), CommandSummary(command), false, solenoid && !element});
  warn(interface_.apply(command, now), now);
  if (solenoid) warn(station_.take(command.address, command.position), now);
}

void Simulator::warn(const std::vector<Warning>& warnings, double now) {
  for (const Warning& warning : warnings) {
    ++warningCount_;
    sink_(WarningRecordLine(warning, now), LineKind::kWarning);
    // Kept apart from recent_, where 64 later entries push a warning out.
    latestWarning_ = std::string(WarningKindName(warning.kind)) + ": " + warning.detail;
    remember({now, "", latestWarning_, true});
  }
}

void Simulator::remember(TraceEntry entry) {
  recent_.push_back(std::move(entry));
  if (recent_.size() > kRecentEntries) recent_.pop_front();
}

}  // namespace sim
