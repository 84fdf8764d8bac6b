// SPDX-License-Identifier: GPL-3.0-or-later
// stellpult-sim: a virtual command interface. The desk is given the pseudo-terminal this
// program creates in place of a serial port; every byte it sends is decoded, the layout's state
// is kept and shown, and what would harm real hardware is warned of.

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "core/console.h"
#include "core/escaped_text.h"
#include "platform/quit_signals.h"
#include "platform/terminal_guard.h"
#include "platform/terminal_platform.h"
#include "platform/virtual_serial_line.h"
#include "sim/device_link.h"
#include "sim/record_outputs.h"
#include "sim/sim_options.h"
#include "sim/simulator.h"
#include "sim/simulator_view.h"
#include "station/station_file.h"

namespace {

using sim::SimOptions;
using sim::Simulator;

// How often the live view redraws while a solenoid is on, so its time on counts visibly.
constexpr int kSolenoidRefreshMs = 100;
// How long the end waits for a slow reader of the record to take the last lines.
constexpr int kDrainMs = 500;

class SteadyClock {
 public:
  double seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

bool IsQuitKey(const KeyText& key) {
  return key == "q" || key == "Q" || key == "\x03" || key == key::Extended(key::kF10);
}

int PollTimeoutMs(const Simulator& simulator, double now, bool live) {
  int timeout = -1;
  if (const std::optional<double> deadline = simulator.nextDeadline()) {
    // Just past the deadline, so the warning is due when the wait ends.
    timeout = static_cast<int>(std::ceil(std::max(0.0, *deadline - now) * 1000.0)) + 1;
  }
  if (live && simulator.interfaceState().solenoid()) {
    timeout = timeout < 0 ? kSolenoidRefreshMs : std::min(timeout, kSolenoidRefreshMs);
  }
  return timeout;
}

/// The live view is drawn at most this often: a flood on the line must not turn into a flood
/// of terminal output that blocks the loop.
class ViewPacer {
 public:
  bool due(double now) const { return now >= next_; }
  void drawn(double now) { next_ = now + kMinimumGapSeconds; }
  /// How long a wait may last so that a frame held back is drawn in time.
  int capTimeout(int timeoutMs, double now, bool held) const {
    if (!held) return timeoutMs;
    const int left = static_cast<int>(std::ceil(std::max(0.0, next_ - now) * 1000.0));
    return timeoutMs < 0 ? left : std::min(timeoutMs, left);
  }

 private:
  static constexpr double kMinimumGapSeconds = 0.04;
  double next_ = 0;
};

/// Every area one below the other where the terminal is tall enough, else the area switched
/// last.
void Present(TerminalPlatform& terminal, const Simulator& simulator, double now,
             const std::string& device, const std::string& link, Console& console,
             std::vector<Console>& areaConsoles) {
  const size_t areas = simulator.station().areaCount();
  const bool everyArea =
      areas > 1 && terminal.showsWholeDesk() && terminal.rows() >= sim::RowsForEveryArea(simulator);
  sim::DrawSimulatorView(simulator, now, device, link, console, everyArea);
  if (!everyArea) {
    terminal.present(console);
    return;
  }
  areaConsoles.resize(areas);
  std::vector<ConsoleRows> bands;
  for (size_t area = 0; area < areas; ++area) {
    sim::DrawAreaView(simulator, area, areaConsoles[area]);
    bands.push_back({&areaConsoles[area], 1, sim::kAreaRows});
  }
  bands.push_back({&console, sim::kAreaRows + 1, Console::kRows});
  terminal.presentStacked(bands);
}

int Run(const SimOptions& options) {
  VirtualSerialLine line;
  sim::DeviceLink link(options.linkPath, line.devicePath());
  sim::RecordOutputs record(options, line.devicePath());
  Simulator simulator(
      options.coilLimitMs / 1000.0,
      [&](std::string_view text, Simulator::LineKind kind) {
        record.write(text, kind == Simulator::LineKind::kWarning);
      },
      options.station);
  const SteadyClock clock;

  std::unique_ptr<TerminalPlatform> terminal;
  Console console;
  if (options.log) {
    std::fprintf(stderr, "stellpult-sim: interface device %s%s%s\n", line.devicePath().c_str(),
                 options.linkPath.empty() ? "" : ", linked as ",
                 EscapeControlCharacters(options.linkPath).c_str());
  } else {
    // Curses would write the view's escape sequences into a file or pipe.
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
      throw std::runtime_error("the live view needs a terminal; --log writes the record lines");
    terminal = std::make_unique<TerminalPlatform>();
    terminal->setSizeNoticeNeeds(kSimulatorNeeds);
    quit_signals::Install();  // in place of the terminal layer's own, which end the desk
  }

  std::vector<Console> areaConsoles;
  bool quit = false;
  bool viewChanged = true;
  ViewPacer pacer;
  while (!quit && !quit_signals::Requested()) {
    if (terminal && viewChanged && pacer.due(clock.seconds())) {
      Present(*terminal, simulator, clock.seconds(), line.devicePath(), options.linkPath, console,
              areaConsoles);
      pacer.drawn(clock.seconds());
      viewChanged = false;
    }
    std::vector<pollfd> fds = {{line.readDescriptor(), POLLIN, 0},
                               {quit_signals::Descriptor(), POLLIN, 0}};
    if (terminal) fds.push_back({STDIN_FILENO, POLLIN, 0});
    for (const pollfd& output : record.waitingOutputs()) fds.push_back(output);
    const int timeout =
        pacer.capTimeout(PollTimeoutMs(simulator, clock.seconds(), terminal != nullptr),
                         clock.seconds(), terminal && viewChanged);
    const int ready = poll(fds.data(), fds.size(), timeout);
    const double now = clock.seconds();
    // One bounded read per pass: decoded at once, so a flood costs time, never memory, and the
    // quit signal is looked at between two reads.
    if (ready > 0 && (fds[0].revents & POLLIN)) simulator.receive(line.readAvailable(), now);
    simulator.advance(now);
    if (terminal) {
      while (const std::optional<KeyText> key = terminal->nextKeyPress()) quit |= IsQuitKey(*key);
      // The terminal is gone: nobody is left to watch the view.
      if (fds[2].revents & (POLLHUP | POLLERR | POLLNVAL)) quit = true;
    }
    record.flush();
    record.reportDropped(simulator, now);
    viewChanged = true;
  }
  simulator.finish(clock.seconds());
  terminal.reset();
  const std::string unwritten = record.drain(kDrainMs);
  std::fprintf(stderr, "stellpult-sim: %lld commands, %lld warnings\n",
               static_cast<long long>(simulator.commandCount()),
               static_cast<long long>(simulator.warningCount()));
  if (!unwritten.empty()) std::fprintf(stderr, "stellpult-sim: %s", unwritten.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const auto parsed = sim::ParseSimOptions(args, STELLPULT_VERSION);
  if (const auto* exit = std::get_if<sim::SimExit>(&parsed)) {
    std::fputs(exit->output.c_str(), exit->status == 0 ? stdout : stderr);
    return exit->status;
  }
  SimOptions options = std::get<SimOptions>(parsed);
  if (!options.layoutPath.empty()) {
    LayoutLoad layout = LoadLayoutFile(options.layoutPath);
    if (!layout.station) {
      std::fputs(ProblemLines("stellpult-sim", options.layoutPath, layout.errors).c_str(), stderr);
      return 2;
    }
    std::fputs(NoteLines("stellpult-sim", options.layoutPath, layout.notes).c_str(), stderr);
    options.station = std::make_shared<const Station>(std::move(*layout.station));
  }
  // The fault signals too, also without the live view: one sent from outside ends the
  // simulator as SIGTERM does, its link removed and its record complete.
  terminal_guard::Install(-1);
  std::signal(SIGPIPE, SIG_IGN);
  // A record that reaches its file size limit is a failed write to report, not a crash.
  std::signal(SIGXFSZ, SIG_IGN);
  try {
    return Run(options);
  } catch (const sim::OutputFailure& e) {
    std::fprintf(stderr, "stellpult-sim: %s\n", EscapeControlCharacters(e.what()).c_str());
    return e.status;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "stellpult-sim: %s\n", EscapeControlCharacters(e.what()).c_str());
    return 1;
  }
}
