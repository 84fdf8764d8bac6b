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
#include "platform/terminal_platform.h"
#include "platform/virtual_serial_line.h"
#include "sim/sim_options.h"
#include "sim/simulator.h"
#include "sim/simulator_view.h"

namespace {

using sim::SimOptions;
using sim::Simulator;

// How often the live view redraws while a solenoid is on, so its time on counts visibly.
constexpr int kSolenoidRefreshMs = 100;

class SteadyClock {
 public:
  double seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

/// The record file and the log, one line at a time and flushed at once, so that a reader sees
/// each command as it arrives and a run that is killed leaves a complete record.
class RecordWriter {
 public:
  RecordWriter(const SimOptions& options) : log_(options.log) {
    if (options.recordPath.empty()) return;
    file_ = std::fopen(options.recordPath.c_str(), "w");
    if (file_ == nullptr) throw std::runtime_error("cannot write " + options.recordPath);
  }
  ~RecordWriter() {
    if (file_ != nullptr) std::fclose(file_);
  }
  RecordWriter(const RecordWriter&) = delete;
  RecordWriter& operator=(const RecordWriter&) = delete;

  void write(std::string_view line) {
    if (file_ != nullptr) failed_ |= !WriteLine(file_, line);
    if (log_) failed_ |= !WriteLine(stdout, line);
  }
  /// A reader of the log has gone away or the disk is full: there is no point in going on.
  bool failed() const { return failed_; }

 private:
  static bool WriteLine(std::FILE* out, std::string_view line) {
    return std::fwrite(line.data(), 1, line.size(), out) == line.size() &&
           std::fputc('\n', out) != EOF && std::fflush(out) == 0;
  }

  std::FILE* file_ = nullptr;
  bool log_;
  bool failed_ = false;
};

class DeviceLink {
 public:
  DeviceLink(std::string path, std::string device)
      : path_(std::move(path)), device_(std::move(device)) {
    if (path_.empty()) return;
    const std::string error = MakeDeviceLink(path_, device_);
    if (!error.empty()) throw std::runtime_error(error);
  }
  ~DeviceLink() {
    if (!path_.empty()) RemoveDeviceLink(path_, device_);
  }
  DeviceLink(const DeviceLink&) = delete;
  DeviceLink& operator=(const DeviceLink&) = delete;

 private:
  std::string path_;
  std::string device_;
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
  if (live && simulator.layout().solenoid()) {
    timeout = timeout < 0 ? kSolenoidRefreshMs : std::min(timeout, kSolenoidRefreshMs);
  }
  return timeout;
}

int Run(const SimOptions& options) {
  VirtualSerialLine line;
  DeviceLink link(options.linkPath, line.devicePath());
  RecordWriter record(options);
  Simulator simulator(options.coilLimitMs / 1000.0,
                      [&](std::string_view text) { record.write(text); });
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
    quit_signals::Install();  // in place of the terminal layer's own, which end the desk
  }

  bool quit = false;
  while (!quit && !quit_signals::Requested() && !record.failed()) {
    if (terminal) {
      sim::DrawSimulatorView(simulator, clock.seconds(), line.devicePath(), options.linkPath,
                             console);
      terminal->present(console);
    }
    std::vector<pollfd> fds = {{line.readDescriptor(), POLLIN, 0},
                               {quit_signals::Descriptor(), POLLIN, 0}};
    if (terminal) fds.push_back({STDIN_FILENO, POLLIN, 0});
    const int ready = poll(fds.data(), fds.size(),
                           PollTimeoutMs(simulator, clock.seconds(), terminal != nullptr));
    const double now = clock.seconds();
    if (ready > 0 && (fds[0].revents & POLLIN)) simulator.receive(line.readAvailable(), now);
    simulator.advance(now);
    if (terminal) {
      while (const std::optional<KeyText> key = terminal->nextKeyPress()) quit |= IsQuitKey(*key);
      // The terminal is gone: nobody is left to watch the view.
      if (fds[2].revents & (POLLHUP | POLLERR | POLLNVAL)) quit = true;
    }
  }
  simulator.finish(clock.seconds());
  terminal.reset();
  std::fprintf(stderr, "stellpult-sim: %d commands, %d warnings\n", simulator.commandCount(),
               simulator.warningCount());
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
  quit_signals::Install();
  std::signal(SIGPIPE, SIG_IGN);
  try {
    return Run(std::get<SimOptions>(parsed));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "stellpult-sim: %s\n", EscapeControlCharacters(e.what()).c_str());
    return 1;
  }
}
