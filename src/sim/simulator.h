// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "link/command_decoder.h"
#include "sim/interface_state.h"
#include "sim/rate_watch.h"
#include "sim/station_state.h"
#include "station/station.h"

namespace sim {

/// One line of the view's list of what arrived.
struct TraceEntry {
  double t = 0;       ///< seconds since the simulator started
  std::string bytes;  ///< the bytes in decimal, "18 5"; empty for a warning
  std::string text;   ///< what the command means, or the warning
  bool warning = false;
  /// A solenoid command for an accessory that no element of the station switches.
  bool stray = false;
};

/// The virtual command interface: decodes what arrives on the line, keeps the layout's state,
/// gives the warnings and writes one record line per decoded command or warning. Time is handed
/// in (seconds since start), so every case runs on a virtual clock.
class Simulator {
 public:
  enum class LineKind { kCommand, kWarning };
  using LineSink = std::function<void(std::string_view line, LineKind kind)>;
  static constexpr size_t kRecentEntries = 64;

  /// Simulates the interface of `station`, the built-in one when it is empty.
  Simulator(double coilLimitSeconds, LineSink sink,
            std::shared_ptr<const Station> station = nullptr);

  /// Bytes as they came off the line at `now`.
  void receive(std::span<const uint8_t> bytes, double now);
  /// Lets time pass without bytes: the coil warning falls due.
  void advance(double now);
  /// The line has ended: a first byte still held is reported.
  void finish(double now);
  /// A warning of the simulator's own (its output could not keep up), recorded and shown like
  /// the layout's.
  void raise(Warning warning, double now) { warn({std::move(warning)}, now); }
  /// When advance() next has something to do.
  std::optional<double> nextDeadline() const { return interface_.nextDeadline(); }

  const InterfaceState& interfaceState() const { return interface_; }
  /// The station's elements as the received positions put them.
  const StationState& station() const { return station_; }
  /// The layout file's station; empty for the built-in one.
  const std::shared_ptr<const Station>& stationFile() const { return stationFile_; }
  /// The desk's tables for the station, as its loaders fill them.
  const Tables& tables() const { return tables_; }
  /// The newest entries, oldest first.
  const std::deque<TraceEntry>& recent() const { return recent_; }
  int64_t warningCount() const { return warningCount_; }
  /// The newest warning as the view lists it ("unknown-byte: 35"), however long ago; empty
  /// while there has been none.
  const std::string& latestWarning() const { return latestWarning_; }
  int64_t commandCount() const { return commandCount_; }

 private:
  void take(const DecodedCommand& command, double now);
  void warn(const std::vector<Warning>& warnings, double now);
  void remember(TraceEntry entry);

  CommandDecoder decoder_;
  std::shared_ptr<const Station> stationFile_;
  Tables tables_;
  InterfaceState interface_;
  StationState station_;
  RateWatch rate_;
  LineSink sink_;
  std::deque<TraceEntry> recent_;
  int64_t warningCount_ = 0;
  std::string latestWarning_;
  int64_t commandCount_ = 0;
};

/// What a command means, in a few words: "loco 5 step 2, light on".
std::string CommandSummary(const DecodedCommand& command);

}  // namespace sim
