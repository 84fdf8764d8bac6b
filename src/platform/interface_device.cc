// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/interface_device.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/terminal_session.h"

namespace {

constexpr int kUnavailable = 68;  // the device is missing, not permitted or in use
constexpr int kNotASerialLine = 25;
constexpr int kOwnTerminal = 2;  // a usage error: the name given is the desk's own screen

// /dev/tty opens the controlling terminal, whatever that is; it is always the desk's own.
const dev_t kControllingTerminal = makedev(5, 0);

// The group Debian gives serial devices.
constexpr const char* kSerialGroup = "dialout";

constexpr const char* kInUse = "in use by another program (another desk?)";
// The kernel keeps the exclusive mode for as long as anything holds the device open: a desk
// killed with SIGKILL leaves it set while the simulator or another program keeps the other side.
constexpr const char* kHeldExclusive =
    "in use by another program (another desk?); if none runs, a desk may have been killed and "
    "left the device locked: restarting the simulator or replugging the adapter clears it";

// A link left by a killed simulator can name the pseudo-terminal number that the next terminal
// window or tmux pane has taken.
constexpr const char* kTerminalInUse =
    "a terminal in use, not the line (a session's: a shell, a terminal window, a tmux pane; "
    "left as it was; is the simulator running?)";

constexpr const char* kConsole = "a console, not a serial line";
// A serial port the kernel writes its messages to: their line ends (13 10) would reach the
// interface as a speed command.
constexpr const char* kActiveConsole =
    "a console, not a serial line (the kernel's console: its messages would reach the "
    "interface as commands; name another port)";

// The device number behind a terminal descriptor. /dev/tty and /dev/console show a number of
// their own; the kernel tells the terminal they stand for.
std::optional<dev_t> TerminalDevice(int fd) {
  unsigned int number = 0;
  if (ioctl(fd, TIOCGDEV, &number) == 0) return static_cast<dev_t>(number);
  struct stat status {};
  if (fstat(fd, &status) == 0 && S_ISCHR(status.st_mode)) return status.st_rdev;
  return std::nullopt;
}

// Unix98 pseudo-terminal slaves, /dev/pts/N.
bool IsPseudoTerminalSlave(dev_t device) {
  return major(device) >= 136 && major(device) <= 143;
}

// /dev/console and the virtual consoles /dev/tty0 to /dev/tty63 are the machine's screens; the
// serial ports share their major number from minor 64 on.
bool IsConsole(dev_t device) {
  constexpr unsigned int kVirtualConsoles = 4;
  constexpr unsigned int kFirstSerialPort = 64;
  return device == makedev(5, 1) ||
         (major(device) == kVirtualConsoles && minor(device) < kFirstSerialPort);
}

std::optional<DeviceRefusal> RefusalForSession(int fd) {
  int errorNumber = 0;
  switch (FindTerminalSession(fd, errorNumber)) {
    case TerminalSession::kNone:
      return std::nullopt;
    case TerminalSession::kHeld:
      return DeviceRefusal{kUnavailable, kTerminalInUse};
    case TerminalSession::kUnknown:
      break;
  }
  return DeviceRefusal{kUnavailable, std::string("cannot tell whether a terminal session has this "
                                                 "pseudo-terminal, so it is left alone: ") +
                                         std::strerror(errorNumber)};
}

bool IsOwn(dev_t device, const OwnTerminal& own) {
  return device == kControllingTerminal ||
         std::find(own.devices.begin(), own.devices.end(), device) != own.devices.end();
}

DeviceRefusal OwnTerminalRefusal() {
  return {kOwnTerminal,
          "the desk's own terminal: the commands would be written onto its screen; name the "
          "serial device of the interface"};
}

// The group that gives access to the device, where its permissions say so; otherwise the one
// serial devices have on Debian.
std::string PermissionGroup(const struct stat& status) {
  constexpr mode_t kGroupReadWrite = S_IRGRP | S_IWGRP;
  if (status.st_gid != 0 && (status.st_mode & kGroupReadWrite) == kGroupReadWrite) {
    if (const group* entry = getgrgid(status.st_gid)) return entry->gr_name;
  }
  return kSerialGroup;
}

std::optional<DeviceRefusal> RefusalForKind(const struct stat& status) {
  if (S_ISDIR(status.st_mode))
    return DeviceRefusal{kNotASerialLine, "a directory, not a serial line"};
  if (S_ISREG(status.st_mode)) {
    return DeviceRefusal{kNotASerialLine, "a regular file, not a serial line"};
  }
  if (!S_ISCHR(status.st_mode)) return DeviceRefusal{kNotASerialLine, "not a serial line"};
  return std::nullopt;
}

bool IsActiveConsole(dev_t device, const KernelFacts& facts) {
  const std::vector<dev_t> consoles = ActiveConsoles(facts.consoleList);
  return std::find(consoles.begin(), consoles.end(), device) != consoles.end();
}

// Everything that can be told from the name alone, before the device is opened.
std::optional<DeviceRefusal> RefusalBeforeOpening(const std::string& path, const OwnTerminal& own,
                                                  const KernelFacts& facts,
                                                  std::string& permissionGroup) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return RefusalForErrno(errno, kSerialGroup);
  permissionGroup = PermissionGroup(status);
  if (auto refusal = RefusalForKind(status)) return refusal;
  if (IsOwn(status.st_rdev, own)) return OwnTerminalRefusal();
  if (IsConsole(status.st_rdev)) return DeviceRefusal{kNotASerialLine, kConsole};
  if (IsActiveConsole(status.st_rdev, facts)) return DeviceRefusal{kNotASerialLine, kActiveConsole};
  return std::nullopt;
}

// What the open descriptor is: the name may have pointed elsewhere a moment before, and
// /dev/console shows its terminal only once it is open.
std::optional<DeviceRefusal> RefusalAfterOpening(int fd, const OwnTerminal& own,
                                                 const KernelFacts& facts) {
  struct stat status {};
  if (fstat(fd, &status) != 0) return RefusalForErrno(errno, kSerialGroup);
  if (auto refusal = RefusalForKind(status)) return refusal;
  if (!isatty(fd)) {
    return DeviceRefusal{kNotASerialLine, "not a serial line (a device, but no terminal line)"};
  }
  // /dev/ptmx is a terminal line too, but each open makes a new pseudo-terminal whose other
  // side nobody has: every command would vanish while the desk looked as if it drove a layout.
  if (int number = 0; ioctl(fd, TIOCGPTN, &number) == 0) {
    return DeviceRefusal{kNotASerialLine,
                         "not a serial line (the master side of a pseudo-terminal; the "
                         "simulator prints the device to use)"};
  }
  if (const std::optional<dev_t> device = TerminalDevice(fd); device && IsOwn(*device, own)) {
    return OwnTerminalRefusal();
  }
  if (IsConsole(status.st_rdev)) return DeviceRefusal{kNotASerialLine, kConsole};
  if (IsActiveConsole(status.st_rdev, facts)) return DeviceRefusal{kNotASerialLine, kActiveConsole};
  // Two desks on one line would each undo the other's emergency halt.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) return DeviceRefusal{kUnavailable, kInUse};
    return RefusalForErrno(errno, kSerialGroup);
  }
  // Asked after the lock, so that a second desk leaves the first one's line alone.
  if (IsPseudoTerminalSlave(status.st_rdev)) return RefusalForSession(fd);
  return std::nullopt;
}

bool LineGone(int errorNumber) {
  return errorNumber == EIO || errorNumber == ENXIO || errorNumber == ENODEV;
}

}  // namespace

OwnTerminal FindOwnTerminal() {
  OwnTerminal own;
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO}) {
    if (!isatty(fd)) continue;
    if (const std::optional<dev_t> device = TerminalDevice(fd)) own.devices.push_back(*device);
  }
  return own;
}

DeviceHandle::~DeviceHandle() {
  if (fd_ >= 0) ::close(fd_);
}

DeviceHandle::DeviceHandle(DeviceHandle&& other) noexcept : fd_(other.release()) {}

DeviceHandle& DeviceHandle::operator=(DeviceHandle&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.release();
  }
  return *this;
}

int DeviceHandle::release() {
  return std::exchange(fd_, -1);
}

DeviceRefusal RefusalForErrno(int errorNumber, const std::string& permissionGroup) {
  switch (errorNumber) {
    case ENOENT:
    case ENOTDIR:
      return {kUnavailable,
              "no such device (is the adapter plugged in? ls /dev/serial/by-id/ shows the "
              "names of those that are)"};
    case ENXIO:
    case ENODEV:
      return {kUnavailable, "no device behind this name (is the adapter plugged in?)"};
    case EACCES:
    case EPERM:
      return {kUnavailable, "permission denied: add your user to the group " + permissionGroup +
                                " (sudo adduser $USER " + permissionGroup + "), then log in again"};
    case EBUSY:  // another program holds it in exclusive mode
      return {kUnavailable, kHeldExclusive};
    case EISDIR:
      return {kNotASerialLine, "a directory, not a serial line"};
    default:
      return {kUnavailable, std::strerror(errorNumber)};
  }
}

std::variant<DeviceHandle, DeviceRefusal> OpenInterfaceDevice(const std::string& path,
                                                              const OwnTerminal& own,
                                                              const KernelFacts& facts) {
  std::string permissionGroup = kSerialGroup;
  if (auto refusal = RefusalBeforeOpening(path, own, facts, permissionGroup)) return *refusal;
  // Non-blocking, so that neither a missing carrier nor a stalled line can hang the desk;
  // every wait on the line has its own deadline.
  DeviceHandle device(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (device.fd() < 0) return RefusalForErrno(errno, permissionGroup);
  if (auto refusal = RefusalAfterOpening(device.fd(), own, facts)) return *refusal;
  return device;
}

LineCondition QueryLine(int fd) {
  int lines = 0;
  if (ioctl(fd, TIOCMGET, &lines) == 0) return LineCondition::kPresent;
  return LineGone(errno) ? LineCondition::kGone : LineCondition::kPresent;
}
