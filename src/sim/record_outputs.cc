// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/record_outputs.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "sim/simulator.h"

namespace sim {

namespace {

// Opens the destinations of the record lines and passes each line to all of them. The constructor
// turns down a destination that is the simulator's own device, since the desk would read the lines
// as coming from its interface, and gives each accepted one its own LineOutput queue. After that
// write() hands lines to the queues, flush() and waitingOutputs() serve a poll loop, and drain()
// makes the last attempt to empty them.
struct stat StatOf(int fd) {
  struct stat info {};
  fstat(fd, &info);
  return info;
}

// Compares device numbers and not paths, so the device is also recognised behind a symbolic link
// or an inherited descriptor.
bool IsDevice(int fd, const struct stat& device) {
  const struct stat info = StatOf(fd);
  return S_ISCHR(info.st_mode) && info.st_rdev == device.st_rdev;
}

[[noreturn]] void RefuseDevice(const std::string& what) {
  throw OutputFailure(2, what +
                             " is the simulator's own device, which the desk reads as its "
                             "interface: give the record a file of its own");
}

int OpenRecordFile(const std::string& path, const struct stat& device) {
  // Not truncated before the check: a path that turns out to be the device must stay as it is.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) throw OutputFailure(1, "cannot write " + path + ": " + std::strerror(errno));
  if (IsDevice(fd, device)) {
    close(fd);
    RefuseDevice("--record " + path);
  }
  // Pipes, terminals and the like are neither locked nor cut.
  if (!S_ISREG(StatOf(fd).st_mode)) return fd;
  // Two simulators writing one file would each overwrite the other's lines (and the second's
  // truncation leave the first's writes behind a run of NUL bytes). Locked before it is cut.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Kept before close(), which may change errno.
    const int error = errno;
    close(fd);
    if (error == EWOULDBLOCK) {
      throw OutputFailure(1, "--record " + path +
                                 " is the record of a stellpult-sim that is running: give each "
                                 "simulator a file of its own");
    }
    throw OutputFailure(1, "cannot lock " + path + ": " + std::strerror(error));
  }
  if (ftruncate(fd, 0) != 0) {
    const int error = errno;
    close(fd);
    throw OutputFailure(1, "cannot write " + path + ": " + std::strerror(error));
  }
  // The lock lasts as long as this descriptor stays open, so it is held until the LineOutput that
  // owns it closes it.
  return fd;
}

}  // namespace

RecordOutputs::RecordOutputs(const SimOptions& options, const std::string& devicePath) {
  struct stat device {};
  if (stat(devicePath.c_str(), &device) != 0) {
    throw OutputFailure(1, devicePath + ": " + std::strerror(errno));
  }
  if (!options.recordPath.empty()) {
    outputs_.push_back(std::make_unique<LineOutput>(OpenRecordFile(options.recordPath, device),
                                                    "the record " + options.recordPath, true));
  }
  if (!options.log) return;
  if (IsDevice(STDOUT_FILENO, device)) RefuseDevice("--log: standard output");
  if (isatty(STDOUT_FILENO)) {
    // A terminal of its own opening, so that non-blocking writes do not reach the shell's.
    const char* name = ttyname(STDOUT_FILENO);
    // Where the terminal has no name or cannot be opened, standard output itself is used below,
    // with its flags unchanged.
    const int fd = name == nullptr ? -1 : open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
      outputs_.push_back(std::make_unique<LineOutput>(fd, "the log", true));
      return;
    }
  } else if (!S_ISREG(StatOf(STDOUT_FILENO).st_mode)) {
    // O_NONBLOCK belongs to the open file description, which other processes may share, so the old
    // flags are kept for the destructor to put back.
    stdoutFlags_ = fcntl(STDOUT_FILENO, F_GETFL);
    if (stdoutFlags_ >= 0) fcntl(STDOUT_FILENO, F_SETFL, stdoutFlags_ | O_NONBLOCK);
  }
  outputs_.push_back(std::make_unique<LineOutput>(STDOUT_FILENO, "the log", false));
}

RecordOutputs::~RecordOutputs() {
  if (stdoutFlags_ >= 0) fcntl(STDOUT_FILENO, F_SETFL, stdoutFlags_);
}

void RecordOutputs::write(std::string_view line, bool warning) {
  for (const auto& output : outputs_) output->push(line, warning);
}

void RecordOutputs::flush() {
  for (const auto& output : outputs_) output->flush();
}

std::vector<pollfd> RecordOutputs::waitingOutputs() const {
  std::vector<pollfd> waiting;
  for (const auto& output : outputs_) {
    if (output->pending()) waiting.push_back({output->descriptor(), POLLOUT, 0});
  }
  return waiting;
}

void RecordOutputs::reportDropped(Simulator& simulator, double now) {
  for (const auto& output : outputs_) {
    std::string report = output->dropReport();
    if (!report.empty()) simulator.raise({WarningKind::kLinesDropped, std::move(report)}, now);
  }
}

// Outputs are drained one after the other, each with the full time, so two can take twice
// `milliseconds`. The count joins lines still queued and dropped ones not yet counted in a report:
// 3 and 2 make 5.
std::string RecordOutputs::drain(int milliseconds) {
  std::string note;
  for (const auto& output : outputs_) {
    const size_t left = output->drain(milliseconds);
    const size_t dropped = output->droppedLines();
    if (left + dropped > 0) {
      note += std::to_string(left + dropped) + " lines for " + output->name() +
              " not written: its reader did not take them\n";
    }
  }
  return note;
}

}  // namespace sim
