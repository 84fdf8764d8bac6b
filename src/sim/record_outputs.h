// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <poll.h>
#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sim/line_output.h"
#include "sim/sim_options.h"

namespace sim {

class Simulator;

/// Where the record lines go: the --record file and, with --log, standard output. Neither may
/// be the simulator's own device: what is written there comes back out of the line as if the
/// desk had sent it, so the record would feed itself. That is refused with status 2 before
/// anything is written.
class RecordOutputs {
 public:
  /// Opens the outputs that `options` name; `device` is the simulator's own device. Throws
  /// OutputFailure.
  RecordOutputs(const SimOptions& options, const std::string& device);
  ~RecordOutputs();
  RecordOutputs(const RecordOutputs&) = delete;
  RecordOutputs& operator=(const RecordOutputs&) = delete;

  /// A warning may use a reserve beyond the queue's limit (see LineOutput::push).
  void write(std::string_view line, bool warning);
  /// Writes what each output takes now; throws OutputFailure.
  void flush();
  /// The outputs still holding lines, to wait on for room (POLLOUT).
  std::vector<pollfd> waitingOutputs() const;
  /// Warns through `simulator` of the lines an output has dropped, once it has room again.
  void reportDropped(Simulator& simulator, double now);
  /// At the end: gives each output up to `milliseconds` to take the rest; returns a note for
  /// standard error on what was left unwritten, or an empty text.
  std::string drain(int milliseconds);

 private:
  std::vector<std::unique_ptr<LineOutput>> outputs_;
  int stdoutFlags_ = -1;  ///< standard output's flags to restore; -1 when untouched
};

}  // namespace sim
