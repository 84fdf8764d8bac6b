// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/escaped_text.h"
#include "desk/command_line.h"
#include "desk/desk.h"
#include "desk/layout_option.h"
#include "desk/startup.h"
#include "desk/state_option.h"
#include "link/interface_channel.h"
#include "platform/interface_device.h"
#include "platform/interface_line.h"
#include "platform/line_last_words.h"
#include "platform/precise_wait.h"
#include "platform/scheduler_slice.h"
#include "platform/serial_config.h"
#include "platform/state_claim.h"
#include "platform/state_file_reader.h"
#include "platform/state_writer.h"
#include "platform/terminal_check.h"
#include "platform/terminal_platform.h"
#include "platform/termios_serial.h"
#include "platform/trace_file.h"
#include "station/state_file.h"

namespace {

// The trace writer's time for the last lines of the way out, and for its answer, once the
// desk is done: until the way out's second is over, and never less than this. The way out's
// bound is that second and this.
constexpr double kTraceLastWords = 0.25;

/// When the trace writer's answer is due at the latest.
double TraceDeadline(double wayOutDeadline) {
  const double now = precise_wait::SteadyNow();
  // A way out that never began (an error end without an interface) has no deadline of its own.
  if (!std::isfinite(wayOutDeadline)) wayOutDeadline = now;
  return std::max(wayOutDeadline, now + kTraceLastWords);
}

// How long a desk waits for the writer of an earlier one that is replacing the state file.
constexpr double kStateClaimPatience = 2.0;

constexpr int kTerminalUnusable = 1;
// An exception nobody expected reached the top: a fault of the desk itself (sysexits'
// EX_SOFTWARE), told apart from every status that says what to do about the machine.
constexpr int kInternalError = 70;

int Refused(const std::string& device, const DeviceRefusal& refusal) {
  std::fprintf(stderr, "stellpult: %s: %s\n", EscapeControlCharacters(device).c_str(),
               refusal.reason.c_str());
  return refusal.status;
}

// The device is opened and checked before the terminal is taken over, so that a wrong name
// or a device that cannot be the line is said plainly instead of behind a drawn desk.
std::variant<DeviceHandle, DeviceRefusal> OpenCheckedDevice(const std::string& device) {
  auto opened = OpenInterfaceDevice(device, FindOwnTerminal());
  if (const auto* handle = std::get_if<DeviceHandle>(&opened)) {
    if (auto refusal =
            RefusalForSettings(handle->fd(), {ParseSerialConfiguration(kGoChannelConfiguration),
                                              ParseSerialConfiguration(kChannelConfiguration)})) {
      return *refusal;
    }
  }
  return opened;
}

/// Reads the state file that `settings` names and takes it into them; refused when it is not
/// a state file, is another station's, or is another file the desk uses.
std::variant<StateFileOnDisk, CommandLineExit> LoadStateFile(Settings& settings) {
  auto read = ReadStateFileFromDisk(settings.stateFile,
                                    {{settings.interfaceDevice, "the interface device"},
                                     {settings.layoutFile, "the layout file"},
                                     {settings.traceFile, "the trace file"}},
                                    kMostStateFileBytes);
  if (const auto* why = std::get_if<std::string>(&read)) {
    return StateFileRefused(settings.stateFile, *why);
  }
  StateFileOnDisk onDisk = std::get<StateFileOnDisk>(std::move(read));
  if (std::optional<CommandLineExit> exit = ApplyStateFile(settings, onDisk.text)) return *exit;
  return onDisk;
}

/// Claims the state file and starts its writer: refused, as the program's end, when another
/// desk keeps it or it is not a state file of this station. Read before the claim too, so that
/// a file that is not the desk's gets no lock file beside it; and again under the claim, since
/// an earlier desk's writer may have replaced it meanwhile.
std::variant<std::unique_ptr<StateWriter>, CommandLineExit> StartStateFile(
    Settings& settings, std::optional<StateClaim>& claim) {
  auto first = LoadStateFile(settings);
  if (auto* exit = std::get_if<CommandLineExit>(&first)) return *exit;
  auto taken = StateClaim::Take(settings.stateFile, kStateClaimPatience);
  if (const auto* refusal = std::get_if<ClaimRefusal>(&taken)) {
    return CommandLineExit{refusal->status,
                           "stellpult: " + EscapeControlCharacters(refusal->reason) + "\n"};
  }
  claim.emplace(std::get<StateClaim>(std::move(taken)));
  auto loaded = LoadStateFile(settings);
  if (auto* exit = std::get_if<CommandLineExit>(&loaded)) return *exit;
  const StateFileOnDisk& onDisk = std::get<StateFileOnDisk>(loaded);
  StateFileTarget target{settings.stateFile, claim->descriptor(), std::nullopt};
  if (onDisk.text) target.existing = std::make_pair(onDisk.device, onDisk.inode);
  auto started = StateWriter::Start(target);
  if (const auto* failure = std::get_if<std::string>(&started)) {
    return StateFileRefused(settings.stateFile, "cannot be kept: " + *failure);
  }
  return std::get<std::unique_ptr<StateWriter>>(std::move(started));
}

/// Runs the desk; `wayOutDeadline` is set to the moment by which its way out had to be done.
int RunOnTerminal(const Settings& settings, std::optional<DeviceHandle> device, TraceWriter* trace,
                  StateWriter* state, double& wayOutDeadline) {
  const std::unique_ptr<TerminalPlatform> platform = MakeDeskTerminal();
  TerminalPlatform& terminal = *platform;
  const std::unique_ptr<InterfaceLine> interfaceLine =
      MakeDeskLine(settings.interfaceDevice, terminal, std::move(device));
  InterfaceLine& line = *interfaceLine;
  auto desk = std::make_unique<Desk>(terminal, line, settings);
  if (trace) desk->trace.attach(*trace, terminal.steadySeconds(), STELLPULT_VERSION);
  desk->remembered.sink = state;
  int status = 0;
  try {
    status = RunDesk(*desk);
  } catch (...) {
    // A fault of the desk's own logic: what it was doing is unknown, what the line is owed
    // is not.
    line_last_words::Send();
    throw;
  }
  wayOutDeadline = desk->link.quitDeadline;
  terminal.shutdown(desk->console);
  if (!desk->errorReason.empty())
    std::fprintf(stderr, "stellpult: %s\n", EscapeControlCharacters(desk->errorReason).c_str());
  for (const std::string& note : desk->wayOutNotes) {
    std::fprintf(stderr, "stellpult: %s\n", EscapeControlCharacters(note).c_str());
  }
  if (!desk->remembered.failure.empty()) {
    std::fprintf(stderr, "stellpult: %s\n",
                 EscapeControlCharacters(desk->remembered.failure).c_str());
  }
  // After the desk, whose last picture stays on the terminal: said before, they would stand
  // above it, out of sight.
  std::fputs(settings.layoutNotes.c_str(), stderr);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const auto parsed = ParseCommandLine(args, STELLPULT_VERSION);
  if (const auto* exit = std::get_if<CommandLineExit>(&parsed)) {
    std::fputs(exit->output.c_str(), exit->status == 0 ? stdout : stderr);
    return exit->status;
  }
  Settings settings = std::get<Settings>(parsed);
  // A faulty layout is refused before the terminal is touched and the device opened.
  if (const std::optional<CommandLineExit> exit = ApplyLayoutFile(settings)) {
    std::fputs(exit->output.c_str(), exit->status == 0 ? stdout : stderr);
    return exit->status;
  }
  // Refused before anything is opened: nothing goes out on the line.
  if (const std::optional<std::string> reason = RefusalReason(InspectTerminal())) {
    std::fprintf(stderr, "stellpult: %s\n", EscapeControlCharacters(*reason).c_str());
    return 2;
  }
  // The state file is refused, and its writer started, before the device is touched.
  std::optional<StateClaim> stateClaim;
  std::unique_ptr<StateWriter> state;
  if (!settings.stateFile.empty()) {
    auto started = StartStateFile(settings, stateClaim);
    if (const auto* exit = std::get_if<CommandLineExit>(&started)) {
      std::fputs(exit->output.c_str(), stderr);
      return exit->status;
    }
    state = std::get<std::unique_ptr<StateWriter>>(std::move(started));
  }
  // A trace that cannot be written is refused before the device is touched. Its writer process
  // is started here, before any thread and the terminal, and never sees the device.
  std::unique_ptr<TraceWriter> trace;
  if (!settings.traceFile.empty()) {
    auto opened =
        OpenTraceFile(settings.traceFile,
                      {{settings.interfaceDevice, "the interface device"},
                       {settings.layoutFile, "the layout file"},
                       {settings.stateFile, "the state file"},
                       // Closed in the desk, it would end the claim.
                       {settings.stateFile.empty() ? std::string() : LockFileOf(settings.stateFile),
                        "the state file's lock"}});
    if (const auto* refusal = std::get_if<std::string>(&opened)) {
      std::fprintf(stderr, "stellpult: %s\n", EscapeControlCharacters(*refusal).c_str());
      return 2;
    }
    trace = std::get<std::unique_ptr<TraceWriter>>(std::move(opened));
  }
  // After the trace writer's start: the writer has no need to be quick.
  RequestShortSchedulerSlice();
  // It stays open for the first reset.
  std::optional<DeviceHandle> device;
  if (settings.interfaceSwitch) {
    auto opened = OpenCheckedDevice(settings.interfaceDevice);
    if (const auto* refusal = std::get_if<DeviceRefusal>(&opened)) {
      return Refused(settings.interfaceDevice, *refusal);
    }
    device = std::get<DeviceHandle>(std::move(opened));
  }
  int status = kInternalError;
  double wayOutDeadline = 0;
  try {
    status = RunOnTerminal(settings, std::move(device), trace.get(), state.get(), wayOutDeadline);
  } catch (const TerminalUnusable& e) {
    std::fprintf(stderr, "stellpult: %s\n", EscapeControlCharacters(e.what()).c_str());
    status = kTerminalUnusable;
  } catch (const std::exception& e) {
    // The platform has given the terminal back while the exception left RunOnTerminal.
    std::fprintf(stderr, "stellpult: internal error: %s\n",
                 EscapeControlCharacters(e.what()).c_str());
  }
  // The same deadline for both: together they cost the way out no more than the trace alone.
  const double writersDeadline = TraceDeadline(wayOutDeadline);
  if (state) {
    const std::string note = state->finish(writersDeadline);
    if (!note.empty()) {
      std::fprintf(stderr, "stellpult: %s\n", EscapeControlCharacters(note).c_str());
    }
  }
  if (trace) {
    const std::string note = trace->finish(writersDeadline);
    if (!note.empty()) {
      std::fprintf(stderr, "stellpult: %s\n", EscapeControlCharacters(note).c_str());
    }
  }
  return status;
}
