// SPDX-License-Identifier: GPL-3.0-or-later
// desk_timing DESK COPY_KEY [IDLE_SECONDS] [TICKS] [F1_SAMPLES] [f1-only | starts LAYOUT [RUNS]]
//
// Times the real desk from outside. DESK runs in a pseudo-terminal of its own (80 x 25), with a
// second pseudo-terminal pair as its interface device; every byte that arrives on the line is
// time-stamped on the steady clock as it arrives. COPY_KEY, a program that only copies a key to
// its line, runs beside it in the same way: its figures in the same run are the baseline, so
// the desk's own share shows as the difference on a noisy machine.
//
// Prints one figure a line, "name: value unit"; sampled figures as name.median and name.p99.
// "starts LAYOUT" times only the start-up: the built-in station and `--layout LAYOUT` started in
// turn, RUNS times each (30), from the fork to the first GO on the line.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Key sequences of TERM=xterm-256color, which the desk is started with.
constexpr const char* kF1 = "\033OP";
constexpr const char* kF2 = "\033OQ";
constexpr const char* kF10 = "\033[21~";
constexpr const char* kTerm = "xterm-256color";

constexpr uint8_t kGo = 96;
constexpr uint8_t kStop = 97;
constexpr uint8_t kSwitchOff = 32;
constexpr uint8_t kSolenoidR = 33;
constexpr uint8_t kSolenoidG = 34;
constexpr uint8_t kDirectionChange = 15;
constexpr int kLocoOnKeyQ = 5;

constexpr double kRouteStepPause = 0.2;
constexpr double kPulse = 0.15;
constexpr double kStopPause = 0.5;

double Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what + (errno ? std::string(": ") + std::strerror(errno) : ""));
}

void MakeRaw(int fd) {
  termios modes{};
  if (tcgetattr(fd, &modes) != 0) Fail("tcgetattr");
  cfmakeraw(&modes);
  if (tcsetattr(fd, TCSANOW, &modes) != 0) Fail("tcsetattr");
}

struct Pty {
  int master = -1;
  int slave = -1;
  std::string path;
};

Pty OpenPty() {
  Pty pty;
  pty.master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (pty.master < 0 || grantpt(pty.master) != 0 || unlockpt(pty.master) != 0) {
    Fail("posix_openpt");
  }
  pty.path = ptsname(pty.master);
  pty.slave = open(pty.path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (pty.slave < 0) Fail(pty.path);
  const winsize size{25, 80, 0, 0};
  ioctl(pty.master, TIOCSWINSZ, &size);
  return pty;
}

struct Stamped {
  uint8_t byte;
  double time;
};

/// One command on the line: its bytes and when its first byte arrived.
struct Command {
  std::vector<uint8_t> bytes;
  double time;
};

/// A program on a terminal of its own, writing to a line of its own.
class Program {
 public:
  Program(const std::string& name, std::vector<std::string> args, bool lineArgument) : name_(name) {
    terminal_ = OpenPty();
    line_ = OpenPty();
    MakeRaw(line_.slave);  // the bench keeps it open: the desk may close and reopen its end
    if (lineArgument) {
      args.push_back(line_.path);
    } else {
      args.push_back("--interface");
      args.push_back(line_.path);
    }
    startTime_ = Now();
    pid_ = fork();
    if (pid_ < 0) Fail("fork");
    if (pid_ == 0) RunChild(args);
    close(terminal_.slave);
    terminal_.slave = -1;
  }
  ~Program() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    for (int fd : {terminal_.master, line_.master, line_.slave}) {
      if (fd >= 0) close(fd);
    }
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  const std::string& name() const { return name_; }
  pid_t pid() const { return pid_; }
  double startTime() const { return startTime_; }
  int terminalFd() const { return terminalOpen_ ? terminal_.master : -1; }
  int lineFd() const { return line_.master; }
  size_t terminalBytes() const { return terminalBytes_; }
  const std::vector<Stamped>& line() const { return lineBytes_; }

  /// Writes key bytes to the terminal; returns the moment just before the write.
  double press(const std::string& keys) {
    const double before = Now();
    if (write(terminal_.master, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
      Fail(name_ + ": writing a key");
    }
    return before;
  }

  void readTerminal(double) {
    char buffer[65536];
    const ssize_t n = read(terminal_.master, buffer, sizeof buffer);
    if (n > 0) {
      terminalBytes_ += static_cast<size_t>(n);
    } else if (n == 0 || errno != EINTR) {
      terminalOpen_ = false;  // the program has ended
    }
  }

  void readLine(double time) {
    uint8_t buffer[4096];
    const ssize_t n = read(line_.master, buffer, sizeof buffer);
    for (ssize_t i = 0; i < n; ++i) lineBytes_.push_back({buffer[i], time});
  }

  /// The line cut into commands: the switch-off command is one byte, every other two.
  std::vector<Command> commands() const {
    std::vector<Command> all;
    for (size_t i = 0; i < lineBytes_.size();) {
      const size_t length = lineBytes_[i].byte == kSwitchOff ? 1 : 2;
      if (i + length > lineBytes_.size()) break;
      Command command{{}, lineBytes_[i].time};
      for (size_t k = 0; k < length; ++k) command.bytes.push_back(lineBytes_[i + k].byte);
      all.push_back(command);
      i += length;
    }
    return all;
  }

  bool ended() {
    if (exited_) return true;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) exited_ = true;
    return exited_;
  }

  /// Processor time in seconds (schedstat, not clock ticks) and wake-ups so far.
  double runSeconds() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/schedstat");
    double ns = 0;
    in >> ns;
    return ns * 1e-9;
  }
  long contextSwitches() const {
    return StatusField("voluntary_ctxt_switches") + StatusField("nonvoluntary_ctxt_switches");
  }
  long peakResidentKiB() const { return StatusField("VmHWM"); }

 private:
  [[noreturn]] void RunChild(const std::vector<std::string>& args) {
    setsid();
    const int tty = open(terminal_.path.c_str(), O_RDWR);  // becomes the controlling terminal
    if (tty < 0) _exit(127);
    dup2(tty, STDIN_FILENO);
    dup2(tty, STDOUT_FILENO);
    dup2(tty, STDERR_FILENO);
    setenv("TERM", kTerm, 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }

  long StatusField(const std::string& field) const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
    }
    return -1;
  }

  std::string name_;
  Pty terminal_;
  Pty line_;
  pid_t pid_ = -1;
  double startTime_ = 0;
  bool terminalOpen_ = true;
  bool exited_ = false;
  size_t terminalBytes_ = 0;
  std::vector<Stamped> lineBytes_;
};

std::vector<Program*> running;

// From this moment on the bench does not sleep but polls the lines without waiting: a process
// woken from a long sleep on a virtual machine can take some hundred microseconds to run, and
// that would count as the desk's lateness. Set around an expected arrival only.
double spinFrom = std::numeric_limits<double>::infinity();
// How long before an expected arrival the bench stops sleeping.
constexpr double kSpinLead = 0.003;

class SpinFrom {
 public:
  explicit SpinFrom(double moment) : previous_(spinFrom) { spinFrom = moment; }
  ~SpinFrom() { spinFrom = previous_; }
  SpinFrom(const SpinFrom&) = delete;
  SpinFrom& operator=(const SpinFrom&) = delete;

 private:
  double previous_;
};

/// Reads whatever the programs write until `done` holds or `deadline` passes; returns `done`.
bool Pump(double deadline, const std::function<bool()>& done = {}) {
  for (;;) {
    if (done && done()) return true;
    const double now = Now();
    if (now >= deadline) return false;
    const double remaining = now >= spinFrom ? 0.0 : std::min(deadline, spinFrom) - now;
    std::vector<pollfd> fds;
    std::vector<std::pair<Program*, bool>> owners;  // program, true for its terminal
    for (Program* program : running) {
      if (program->terminalFd() >= 0) {
        fds.push_back({program->terminalFd(), POLLIN, 0});
        owners.push_back({program, true});
      }
      fds.push_back({program->lineFd(), POLLIN, 0});
      owners.push_back({program, false});
    }
    const timespec timeout{static_cast<time_t>(remaining),
                           static_cast<long>(std::fmod(remaining, 1.0) * 1e9)};
    if (ppoll(fds.data(), fds.size(), &timeout, nullptr) < 0 && errno != EINTR) Fail("ppoll");
    const double arrived = Now();
    for (size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].revents == 0) continue;
      if (owners[i].second) {
        owners[i].first->readTerminal(arrived);
      } else {
        owners[i].first->readLine(arrived);
      }
    }
  }
}

void PumpFor(double seconds) {
  Pump(Now() + seconds);
}

/// Waits for the first command after the first `after` commands that `wanted` accepts.
Command WaitForCommand(Program& program, size_t after,
                       const std::function<bool(const Command&)>& wanted, const std::string& what,
                       double timeout = 5.0) {
  Command found{};
  const bool seen = Pump(Now() + timeout, [&] {
    const std::vector<Command> commands = program.commands();
    for (size_t i = after; i < commands.size(); ++i) {
      if (wanted(commands[i])) {
        found = commands[i];
        return true;
      }
    }
    return false;
  });
  if (!seen) {
    const std::vector<Command> commands = program.commands();
    for (size_t i = after; i < commands.size(); ++i) {
      for (uint8_t b : commands[i].bytes) std::fprintf(stderr, "%d ", b);
      std::fprintf(stderr, "| ");
    }
    std::fprintf(stderr, "(%s)\n", program.ended() ? "ended" : "running");
    std::ifstream syscall("/proc/" + std::to_string(program.pid()) + "/syscall");
    std::string where;
    std::getline(syscall, where);
    std::fprintf(stderr, "in system call: %s\n", where.c_str());
    errno = 0;
    Fail(program.name() + ": no " + what + " on the line within " + std::to_string(timeout) + " s");
  }
  return found;
}

bool Is(const Command& command, std::vector<uint8_t> bytes) {
  return command.bytes == bytes;
}
bool IsSolenoid(const Command& command) {
  return command.bytes[0] == kSolenoidR || command.bytes[0] == kSolenoidG;
}
bool IsSpeedFor(const Command& command, int address) {
  return command.bytes.size() == 2 && command.bytes[0] < 32 && command.bytes[1] == address;
}

/// Waits until no command other than the switch-off has come for `quiet` seconds.
void WaitUntilQuiet(Program& program, double quiet, double timeout = 10.0) {
  const double begun = Now();
  for (;;) {
    double last = begun;
    for (const Command& command : program.commands()) {
      if (command.bytes[0] != kSwitchOff) last = std::max(last, command.time);
    }
    if (Now() - last >= quiet) return;
    if (Now() - begun > timeout) {
      errno = 0;
      Fail(program.name() + ": the line does not come to rest");
    }
    Pump(last + quiet);
  }
}

class Samples {
 public:
  void add(double value) { values_.push_back(value); }
  bool empty() const { return values_.empty(); }
  double quantile(double q) const {
    std::vector<double> sorted = values_;
    std::sort(sorted.begin(), sorted.end());
    const size_t index = static_cast<size_t>(std::ceil(q * static_cast<double>(sorted.size()))) - 1;
    return sorted[std::min(index, sorted.size() - 1)];
  }
  double median() const { return quantile(0.5); }
  double p99() const { return quantile(0.99); }
  size_t size() const { return values_.size(); }

 private:
  std::vector<double> values_;
};

void Figure(const std::string& name, double value, const std::string& unit, int decimals) {
  std::printf("%s: %.*f %s\n", name.c_str(), decimals, value, unit.c_str());
  std::fflush(stdout);
}

/// name.median and name.p99 of samples in seconds, shown in `unit` (us, ms or s).
void Figures(const std::string& name, const Samples& samples, const std::string& unit) {
  const double scale = unit == "us" ? 1e6 : unit == "ms" ? 1e3 : 1.0;
  const int decimals = unit == "us" ? 0 : unit == "ms" ? 3 : 6;
  Figure(name + ".median", samples.median() * scale, unit, decimals);
  Figure(name + ".p99", samples.p99() * scale, unit, decimals);
  std::printf("%s.samples: %zu\n", name.c_str(), samples.size());
}

void WaitForEnd(Program& program) {
  // In short slices: an ended program's line stays open here, so no read wakes the pump.
  const double deadline = Now() + 5.0;
  while (!program.ended()) {
    if (Now() >= deadline) {
      errno = 0;
      Fail(program.name() + ": did not end");
    }
    PumpFor(0.01);
  }
}

// ---------------------------------------------------------------------------------------------

struct Setup {
  std::string desk;
  std::string copyKey;
  double idleSeconds = 30;
  int ticks = 60;
  int keySamples = 200;
  int haltSamples = 10;
  /// F1 -> STOP samples in each situation, each with a baseline sample beside it.
  int f1Samples = 100;
  /// Only the F1 figures: for a second run under load.
  bool f1Only = false;
  /// Only the start-up, of the built-in station against this layout file's.
  std::string startsLayout;
  int startRuns = 30;
};

void MeasureIdle(const Setup& setup, Program& desk, Program& baseline) {
  struct Reading {
    double run;
    long switches;
  };
  const auto read = [](const Program& p) { return Reading{p.runSeconds(), p.contextSwitches()}; };
  const Reading deskBefore = read(desk);
  const Reading baseBefore = read(baseline);
  const double start = Now();
  PumpFor(setup.idleSeconds);
  const double seconds = Now() - start;
  const Reading deskAfter = read(desk);
  const Reading baseAfter = read(baseline);
  // The bench's own wake-ups for the terminal output count for nothing here: the idle desk
  // writes none.
  Figure("idle.cpu.desk", (deskAfter.run - deskBefore.run) / seconds * 100, "% of a core", 4);
  Figure("idle.wakeups.desk",
         static_cast<double>(deskAfter.switches - deskBefore.switches) / seconds, "per s", 2);
  Figure("idle.cpu.baseline", (baseAfter.run - baseBefore.run) / seconds * 100, "% of a core", 4);
  Figure("idle.wakeups.baseline",
         static_cast<double>(baseAfter.switches - baseBefore.switches) / seconds, "per s", 2);
}

/// Key X on the desk and a key on the baseline, alternately; first byte on the line each.
void MeasureKeyToLine(const Setup& setup, Program& desk, Program& baseline) {
  Samples deskSamples, baseSamples, difference;
  size_t terminalBytesForX = 0;
  for (int i = 0; i < setup.keySamples; ++i) {
    PumpFor(0.01);
    const size_t deskBefore = desk.line().size();
    const size_t terminalBefore = desk.terminalBytes();
    const double pressed = desk.press("x");
    SpinFrom spinDesk(pressed);
    Pump(Now() + 2.0, [&] { return desk.line().size() > deskBefore; });
    const double deskLatency = desk.line().at(deskBefore).time - pressed;
    PumpFor(0.01);
    terminalBytesForX = desk.terminalBytes() - terminalBefore;

    const size_t baseBefore = baseline.line().size();
    const double basePressed = baseline.press("x");
    SpinFrom spinBase(basePressed);
    Pump(Now() + 2.0, [&] { return baseline.line().size() > baseBefore; });
    const double baseLatency = baseline.line().at(baseBefore).time - basePressed;
    deskSamples.add(deskLatency);
    baseSamples.add(baseLatency);
    difference.add(deskLatency - baseLatency);
  }
  Figures("key_to_line.x.desk", deskSamples, "us");
  Figures("key_to_line.x.baseline", baseSamples, "us");
  Figure("key_to_line.x.above_baseline", (deskSamples.median() - baseSamples.median()) * 1e6, "us",
         0);
  Figures("key_to_line.x.above_baseline_paired", difference, "us");
  Figure("terminal_bytes.one_x", static_cast<double>(terminalBytesForX), "bytes", 0);
}

/// Key X on the desk and on a desk that writes a trace, alternately: the trace is written after
/// the last byte has gone out, so the two should not differ.
void MeasureTraceCost(const Setup& setup, Program& desk, Program& traced) {
  Samples plain, tracing, difference;
  const auto latency = [](Program& program) {
    PumpFor(0.01);
    const size_t before = program.line().size();
    const double pressed = program.press("x");
    SpinFrom spin(pressed);
    Pump(Now() + 2.0, [&] { return program.line().size() > before; });
    return program.line().at(before).time - pressed;
  };
  for (int i = 0; i < setup.keySamples; ++i) {
    const double withoutTrace = latency(desk);
    const double withTrace = latency(traced);
    plain.add(withoutTrace);
    tracing.add(withTrace);
    difference.add(withTrace - withoutTrace);
  }
  Figures("key_to_line.x.traced", tracing, "us");
  Figure("key_to_line.x.trace_cost", (tracing.median() - plain.median()) * 1e6, "us", 0);
  Figures("key_to_line.x.trace_cost_paired", difference, "us");
}

double HaltAndTime(Program& desk) {
  const size_t before = desk.commands().size();
  const double pressed = desk.press(kF1);
  SpinFrom spin(pressed);
  const Command stop = WaitForCommand(
      desk, before,
      [](const Command& c) {
        return Is(c, {kStop, kStop});
      },
      "STOP");
  return stop.time - pressed;
}

/// The same key on the baseline: from the key's write to the first byte on its line.
double BaselineLatency(Program& baseline, const std::string& keys) {
  const size_t before = baseline.line().size();
  const double pressed = baseline.press(keys);
  SpinFrom spin(pressed);
  if (!Pump(Now() + 2.0, [&] { return baseline.line().size() > before; })) {
    errno = 0;
    Fail("baseline: no byte on the line");
  }
  return baseline.line().at(before).time - pressed;
}

/// F1 -> STOP on the desk against the same key on the baseline, sample by sample.
class HaltFigures {
 public:
  explicit HaltFigures(std::string name) : name_(std::move(name)) {}
  /// Halts the desk and times it, and the baseline just before or after, on the same machine
  /// state. Which goes first alternates: the second finds the pseudo-terminals' kernel workers
  /// awake, which on a virtual machine saves tens of microseconds.
  void sample(Program& desk, Program& baseline) {
    const bool baselineFirst = desk_.size() % 2 == 1;
    double base = baselineFirst ? BaselineLatency(baseline, kF1) : 0;
    const double latency = HaltAndTime(desk);
    if (!baselineFirst) base = BaselineLatency(baseline, kF1);
    desk_.add(latency);
    baseline_.add(base);
    difference_.add(latency - base);
  }
  void print() const {
    const std::string name = "f1_to_stop." + name_;
    Figures(name + ".desk", desk_, "us");
    Figures(name + ".baseline", baseline_, "us");
    Figure(name + ".above_baseline.median", (desk_.median() - baseline_.median()) * 1e6, "us", 0);
    Figure(name + ".above_baseline.p99", (desk_.p99() - baseline_.p99()) * 1e6, "us", 0);
    Figures(name + ".above_baseline_paired", difference_, "us");
  }

 private:
  std::string name_;
  Samples desk_, baseline_, difference_;
};

void Resume(Program& desk) {
  const size_t before = desk.commands().size();
  desk.press(kF2);
  WaitForCommand(
      desk, before,
      [](const Command& c) {
        return Is(c, {kGo, kGo});
      },
      "GO");
  // The halt lasts until F2's handler has finished, a moment after GO; a key typed before that
  // is dropped like any key typed during the halt.
  PumpFor(0.02);
}

void MeasureHaltWhileIdle(const Setup& setup, Program& desk, Program& baseline) {
  HaltFigures halts("idle");
  for (int i = 0; i < setup.f1Samples; ++i) {
    PumpFor(0.02);
    halts.sample(desk, baseline);
    Resume(desk);
  }
  halts.print();
}

/// The next solenoid command after the first `seen` commands, if one comes before `giveUpAt`;
/// moves `seen` past it.
std::optional<Command> NextSolenoid(Program& desk, size_t& seen, double giveUpAt) {
  std::optional<Command> found;
  Pump(giveUpAt, [&] {
    const std::vector<Command> commands = desk.commands();
    for (; seen < commands.size(); ++seen) {
      if (IsSolenoid(commands[seen])) {
        found = commands[seen++];
        return true;
      }
    }
    return false;
  });
  return found;
}

/// Sets route 7 and returns its commands other than the switch-off (which a tick may send in
/// between), once the route has come to rest.
std::vector<Command> RunRoute(Program& desk) {
  size_t seen = desk.commands().size();
  SpinFrom spinFirst(desk.press("7"));
  std::vector<Command> route;
  if (auto first = NextSolenoid(desk, seen, Now() + 5.0)) route.push_back(*first);
  if (route.empty()) Fail("desk: no route command on the line");
  // Each next command comes a pulse or a step pause after the one before.
  for (;;) {
    SpinFrom spin(route.back().time + kPulse - kSpinLead);
    const std::optional<Command> next = NextSolenoid(desk, seen, route.back().time + 0.6);
    if (!next) return route;
    route.push_back(*next);
  }
}

void MeasureRoutes(const Setup& setup, Program& desk) {
  Samples firstToLast, stepPauseExcess, pulseWaitExcess;
  double due = 0;
  for (int run = 0; run < setup.haltSamples; ++run) {
    const std::vector<Command> route = RunRoute(desk);
    due = 0;
    for (size_t i = 1; i < route.size(); ++i) {
      const double gap = route[i].time - route[i - 1].time;
      // Within a step of two commands the second waits for the first one's pulse; between
      // steps lies the step pause, which outlasts the pulse.
      const bool pulseWait = gap < (kPulse + kRouteStepPause) / 2;
      (pulseWait ? pulseWaitExcess : stepPauseExcess)
          .add(gap - (pulseWait ? kPulse : kRouteStepPause));
      due += pulseWait ? kPulse : kRouteStepPause;
    }
    firstToLast.add(route.back().time - route.front().time);
  }
  Figure("route7.due", due, "s", 3);
  Figures("route7.first_to_last", firstToLast, "s");
  Figures("pause_excess.route_step", stepPauseExcess, "us");
  Figures("pause_excess.pulse_wait.route", pulseWaitExcess, "us");
}

/// F1 in the pause after a route's first step; then, with the route's next step held back until
/// F2 (its running-flag wait), F1 once more.
void MeasureHaltInRouteWaits(const Setup& setup, Program& desk, Program& baseline) {
  HaltFigures inPause("route_step_pause"), inFlagWait("running_flag_wait");
  for (int i = 0; i < setup.f1Samples; ++i) {
    const size_t before = desk.commands().size();
    desk.press("7");
    const Command first = WaitForCommand(desk, before, IsSolenoid, "route command");
    Pump(first.time + kRouteStepPause / 2);
    inPause.sample(desk, baseline);
    PumpFor(kRouteStepPause);  // the pause is over: the next step waits for the running flag
    inFlagWait.sample(desk, baseline);
    PumpFor(0.02);
    Resume(desk);
    WaitUntilQuiet(desk, 0.6);
  }
  inPause.print();
  inFlagWait.print();
}

void MeasurePulseWaits(const Setup& setup, Program& desk) {
  Samples excess;
  for (int i = 0; i < setup.haltSamples; ++i) {
    PumpFor(kPulse + 0.05);
    size_t before = desk.commands().size();
    SpinFrom spinFirst(desk.press("11"));  // the second command waits for the first one's pulse
    const Command first = WaitForCommand(desk, before, IsSolenoid, "solenoid command");
    before = desk.commands().size();
    SpinFrom spin(first.time + kPulse - kSpinLead);
    const Command second = WaitForCommand(desk, before, IsSolenoid, "second solenoid command");
    excess.add(second.time - first.time - kPulse);
  }
  Figures("pause_excess.pulse_wait", excess, "us");
}

void MeasureHaltInPulseWait(const Setup& setup, Program& desk, Program& baseline) {
  HaltFigures halts("pulse_wait");
  for (int i = 0; i < setup.f1Samples; ++i) {
    PumpFor(kPulse + 0.05);
    const size_t before = desk.commands().size();
    desk.press("11");
    const Command first = WaitForCommand(desk, before, IsSolenoid, "solenoid command");
    Pump(first.time + kPulse / 3);
    halts.sample(desk, baseline);
    Resume(desk);
    WaitUntilQuiet(desk, 0.3);
  }
  halts.print();
}

bool IsStopStep(const Command& c) {
  return IsSpeedFor(c, kLocoOnKeyQ) && (c.bytes[0] & 15) == 0;
}
bool IsDirectionChange(const Command& c) {
  return IsSpeedFor(c, kLocoOnKeyQ) && (c.bytes[0] & 15) == kDirectionChange;
}

void MeasureStopAndReverse(const Setup& setup, Program& desk) {
  Samples stepZeroToFifteen;
  for (int i = 0; i < setup.haltSamples; ++i) {
    PumpFor(0.05);
    const size_t before = desk.commands().size();
    SpinFrom spinFirst(desk.press("c"));
    const Command stop = WaitForCommand(desk, before, IsStopStep, "step-0 command");
    SpinFrom spin(stop.time + kStopPause - kSpinLead);
    const Command reverse = WaitForCommand(desk, before, IsDirectionChange, "step-15 command");
    stepZeroToFifteen.add(reverse.time - stop.time);
  }
  Figures("c.step0_to_step15", stepZeroToFifteen, "s");
  Figure("pause_excess.c.median", (stepZeroToFifteen.median() - kStopPause) * 1e6, "us", 0);
  Figure("pause_excess.c.p99", (stepZeroToFifteen.p99() - kStopPause) * 1e6, "us", 0);
}

void MeasureHaltInStopAndReverse(const Setup& setup, Program& desk, Program& baseline) {
  HaltFigures halts("c_pause");
  for (int i = 0; i < setup.f1Samples; ++i) {
    PumpFor(0.05);
    const size_t before = desk.commands().size();
    desk.press("c");
    const Command stop = WaitForCommand(desk, before, IsStopStep, "step-0 command");
    Pump(stop.time + kStopPause / 2);
    halts.sample(desk, baseline);
    Resume(desk);
    WaitForCommand(desk, before, IsDirectionChange, "step-15 command");
  }
  halts.print();
}

bool IsSwitchOff(const Command& c) {
  return c.bytes[0] == kSwitchOff;
}

/// A solenoid command a third of a second after a tick makes the next tick send the switch-off:
/// the switch-offs show the ticks on the line.
Command NextTickAfterPulse(Program& desk, double after) {
  Pump(after + 0.3);
  const size_t before = desk.commands().size();
  desk.press("1");
  SpinFrom spin(after + 1.0 - kSpinLead);
  return WaitForCommand(desk, before, IsSwitchOff, "switch-off", 3.0);
}

void MeasureTicks(const Setup& setup, Program& desk) {
  Samples periods, afterF2;
  Command last = NextTickAfterPulse(desk, Now());
  for (int i = 0; i < setup.ticks; ++i) {
    const Command next = NextTickAfterPulse(desk, last.time);
    periods.add(next.time - last.time);
    last = next;
  }
  Figures("tick.period", periods, "s");
  Figure("tick.period.worst_deviation",
         std::max(periods.quantile(1.0) - 1.0, 1.0 - periods.quantile(0.0)) * 1e6, "us", 0);
  for (int i = 0; i < setup.haltSamples; ++i) {
    PumpFor(0.3);
    const size_t before = desk.commands().size();
    const double pressed = desk.press(kF2);
    WaitForCommand(
        desk, before,
        [](const Command& c) {
          return Is(c, {kGo, kGo});
        },
        "GO");
    const Command tick = NextTickAfterPulse(desk, Now());
    afterF2.add(tick.time - pressed);
  }
  Figures("tick.first_after_f2", afterF2, "s");
}

/// F1 -> STOP with the desk idle and in each kind of wait a key can find it in: a route's
/// pause, a step held back by the running flag, a solenoid's pulse, C's stop before reversing.
/// A stalled line is left out: STOP cannot leave through it (F1 shows the halt at once, STOP
/// follows once the line takes bytes again).
void MeasureHalts(const Setup& setup, Program& desk, Program& baseline) {
  MeasureHaltWhileIdle(setup, desk, baseline);
  MeasureHaltInRouteWaits(setup, desk, baseline);
  MeasureHaltInPulseWait(setup, desk, baseline);
  MeasureHaltInStopAndReverse(setup, desk, baseline);
}

double StartToGo(Program& desk) {
  const Command go = WaitForCommand(
      desk, 0,
      [](const Command& c) {
        return Is(c, {kGo, kGo});
      },
      "GO");
  return go.time - desk.startTime();
}

void QuitDesk(Program& desk) {
  desk.press(kF10);
  WaitForEnd(desk);
}

void MeasureStarts(const Setup& setup, Samples& deskStarts) {
  Samples baseStarts;
  for (int i = 0; i < setup.haltSamples; ++i) {
    auto desk = std::make_unique<Program>("desk", std::vector<std::string>{setup.desk}, false);
    running.push_back(desk.get());
    deskStarts.add(StartToGo(*desk));
    WaitUntilQuiet(*desk, 0.1);
    PumpFor(0.1);
    QuitDesk(*desk);
    running.pop_back();

    auto base =
        std::make_unique<Program>("baseline", std::vector<std::string>{setup.copyKey}, true);
    running.push_back(base.get());
    baseStarts.add(StartToGo(*base));
    running.pop_back();
  }
  Figures("start_to_go.desk", deskStarts, "ms");
  Figures("start_to_go.baseline", baseStarts, "ms");
}

struct StartTimes {
  double toGo;
  /// The processor time the desk had used when its GO arrived: what the wall-clock time
  /// holds of the desk's own work, without the waits for a core on a busy machine.
  double processorToGo;
};

StartTimes StartAndQuit(const std::vector<std::string>& args) {
  Program desk("desk", args, false);
  running.push_back(&desk);
  const double toGo = StartToGo(desk);
  const double processor = desk.runSeconds();
  WaitUntilQuiet(desk, 0.1);
  QuitDesk(desk);
  running.pop_back();
  return {toGo, processor};
}

/// Start to the first GO of the built-in station and of a layout file's, started in turn so
/// that the machine's drift falls on both alike.
int MeasureLayoutStarts(const Setup& setup) {
  Samples builtIn;
  Samples layout;
  Samples differences;
  Samples builtInProcessor;
  Samples layoutProcessor;
  for (int i = 0; i < setup.startRuns; ++i) {
    const StartTimes a = StartAndQuit({setup.desk});
    const StartTimes b = StartAndQuit({setup.desk, "--layout", setup.startsLayout});
    builtIn.add(a.toGo);
    layout.add(b.toGo);
    differences.add(b.toGo - a.toGo);
    builtInProcessor.add(a.processorToGo);
    layoutProcessor.add(b.processorToGo);
  }
  Figures("start_to_go.built_in", builtIn, "ms");
  Figures("start_to_go.layout", layout, "ms");
  Figure("start_to_go.layout_minus_built_in.of_medians", (layout.median() - builtIn.median()) * 1e3,
         "ms", 3);
  Figure("start_to_go.layout_minus_built_in.paired_median", differences.median() * 1e3, "ms", 3);
  Figures("processor_to_go.built_in", builtInProcessor, "ms");
  Figures("processor_to_go.layout", layoutProcessor, "ms");
  Figure("processor_to_go.layout_minus_built_in.of_medians",
         (layoutProcessor.median() - builtInProcessor.median()) * 1e3, "ms", 3);
  return 0;
}

int Run(const Setup& setup) {
  if (!setup.startsLayout.empty()) return MeasureLayoutStarts(setup);
  Program desk("desk", {setup.desk}, false);
  Program baseline("baseline", {setup.copyKey}, true);
  running = {&desk, &baseline};
  Samples starts;
  starts.add(StartToGo(desk));
  StartToGo(baseline);
  WaitUntilQuiet(desk, 0.3);
  PumpFor(0.3);
  Figure("terminal_bytes.start_up", static_cast<double>(desk.terminalBytes()), "bytes", 0);
  if (setup.f1Only) {
    MeasureHalts(setup, desk, baseline);
    QuitDesk(desk);
    running = {};
    return 0;
  }

  MeasureIdle(setup, desk, baseline);
  MeasureKeyToLine(setup, desk, baseline);
  {
    char tracePath[] = "/tmp/desk_timing_trace.XXXXXX";
    const int fd = mkstemp(tracePath);
    if (fd < 0) Fail("mkstemp");
    close(fd);
    {
      Program traced("traced desk", {setup.desk, "--trace", tracePath}, false);
      running = {&desk, &baseline, &traced};
      StartToGo(traced);
      WaitUntilQuiet(traced, 0.3);
      MeasureTraceCost(setup, desk, traced);
      QuitDesk(traced);
      running = {&desk, &baseline};
    }
    unlink(tracePath);
  }
  MeasureRoutes(setup, desk);
  MeasurePulseWaits(setup, desk);
  MeasureStopAndReverse(setup, desk);
  MeasureHalts(setup, desk, baseline);
  MeasureTicks(setup, desk);
  const long peak = desk.peakResidentKiB();
  QuitDesk(desk);
  running = {};
  Figure("peak_rss.desk", static_cast<double>(peak) / 1024.0, "MiB", 2);

  MeasureStarts(setup, starts);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: desk_timing DESK COPY_KEY [IDLE_SECONDS] [TICKS] [F1_SAMPLES] "
                 "[f1-only | starts LAYOUT [RUNS]]\n");
    return 2;
  }
  Setup setup;
  setup.desk = argv[1];
  setup.copyKey = argv[2];
  if (argc > 3) setup.idleSeconds = std::atof(argv[3]);
  if (argc > 4) setup.ticks = std::atoi(argv[4]);
  if (argc > 5) setup.f1Samples = std::max(1, std::atoi(argv[5]));
  setup.f1Only = argc > 6 && std::string(argv[6]) == "f1-only";
  if (argc > 7 && std::string(argv[6]) == "starts") {
    setup.startsLayout = argv[7];
    if (argc > 8) setup.startRuns = std::max(1, std::atoi(argv[8]));
  }
  signal(SIGPIPE, SIG_IGN);
  try {
    return Run(setup);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "desk_timing: %s\n", e.what());
    return 1;
  }
}
