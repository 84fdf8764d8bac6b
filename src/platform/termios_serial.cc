// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/termios_serial.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <optional>
#include <utility>
#include <variant>

#include "core/errors.h"
#include "platform/line_last_words.h"
#include "platform/precise_wait.h"
#include "platform/quit_signals.h"
#include "platform/serial_handshake.h"
#include "platform/terminal_session.h"

namespace {

using precise_wait::SteadyNow;

struct BaudRate {
  int baud;
  speed_t speed;
};

constexpr std::array<BaudRate, 12> kBaudRates = {{
    {110, B110},
    {150, B150},
    {300, B300},
    {600, B600},
    {1200, B1200},
    {2400, B2400},
    {4800, B4800},
    {9600, B9600},
    {19200, B19200},
    {38400, B38400},
    {57600, B57600},
    {115200, B115200},
}};

constexpr std::array<tcflag_t, 4> kDataBitFlags = {CS5, CS6, CS7, CS8};

// The control flags the channel sets; the read-back compares exactly these.
constexpr tcflag_t kControlledFlags = CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS | CLOCAL | CREAD;
// Input and output processing that would change or swallow bytes; all must stay off.
constexpr tcflag_t kForbiddenInputFlags = IXON | IXOFF | IXANY | ISTRIP | INLCR | IGNCR | ICRNL;
constexpr tcflag_t kForbiddenOutputFlags = OPOST;

// A vanished USB adapter shows as one of these.
bool LineFailed(int errorNumber) {
  return errorNumber == EIO || errorNumber == ENXIO || errorNumber == ENODEV;
}

// A pseudo-terminal or a plain tty without modem control answers the modem ioctls so.
bool NoModemLines(int errorNumber) {
  return errorNumber == ENOTTY || errorNumber == EINVAL;
}

[[noreturn]] void RaiseForErrno(int16_t number, const std::string& what, int errorNumber) {
  RaiseError(number, ErrorModule::kLink, errorNumber, what + ": " + std::strerror(errorNumber));
}

speed_t SpeedFor(int baud) {
  const auto rate = std::find_if(kBaudRates.begin(), kBaudRates.end(),
                                 [&](const BaudRate& r) { return r.baud == baud; });
  if (rate == kBaudRates.end()) {
    RaiseError(error::kIllegalFunctionCall, ErrorModule::kLink, 0,
               "baud rate " + std::to_string(baud) + " is not supported");
  }
  return rate->speed;
}

termios WantedTermios(termios current, const SerialSettings& settings) {
  cfmakeraw(&current);
  current.c_iflag &= ~(kForbiddenInputFlags | INPCK);
  current.c_cflag &= ~kControlledFlags;
  current.c_cflag |= CLOCAL | CREAD | kDataBitFlags[settings.dataBits - 5];
  if (settings.parity != Parity::kNone) current.c_cflag |= PARENB;
  if (settings.parity == Parity::kOdd) current.c_cflag |= PARODD;
  if (settings.stopBits == 2) current.c_cflag |= CSTOPB;
  if (settings.ctsTimeoutMs > 0) current.c_cflag |= CRTSCTS;
  // Nothing is read from the interface; a read must never wait.
  current.c_cc[VMIN] = 0;
  current.c_cc[VTIME] = 0;
  const speed_t speed = SpeedFor(settings.baud);
  cfsetispeed(&current, speed);
  cfsetospeed(&current, speed);
  return current;
}

// tcsetattr succeeds when the driver took any part of the settings, so they are read back.
std::string SettingsMismatch(const termios& wanted, const termios& actual) {
  if (cfgetospeed(&actual) != cfgetospeed(&wanted)) return "baud rate";
  if ((actual.c_cflag & kControlledFlags) != (wanted.c_cflag & kControlledFlags)) {
    return "data bits, parity, stop bits or flow control";
  }
  if (actual.c_iflag & kForbiddenInputFlags) return "input translation";
  if (actual.c_oflag & kForbiddenOutputFlags) return "output translation";
  return {};
}

// A device that is the desk's own terminal cannot serve as the line any more than a missing one.
LineResult Refused(const std::string& device, const DeviceRefusal& refusal) {
  const int16_t number =
      refusal.status == error::kDeviceFault ? error::kDeviceFault : error::kDeviceUnavailable;
  return LineResult::Refused(number, device + ": " + refusal.reason);
}

bool SameDevice(int fd, const std::string& device) {
  struct stat held {};
  struct stat named {};
  return fstat(fd, &held) == 0 && stat(device.c_str(), &named) == 0 && S_ISCHR(held.st_mode) &&
         S_ISCHR(named.st_mode) && held.st_rdev == named.st_rdev;
}

// A device that hung up (unplugged, its other side closed) answers every request with EIO.
bool StillAnswers(int fd) {
  termios current{};
  return tcgetattr(fd, &current) == 0;
}

// Why the device did not take `settings`: the step that failed and its errno, or, with an errno
// of 0, what it read back otherwise.
struct SettingsFailure {
  std::string what;
  int errorNumber = 0;
};

std::optional<SettingsFailure> TrySettings(int fd, const SerialSettings& settings) {
  termios current{};
  if (tcgetattr(fd, &current) != 0) return SettingsFailure{"reading its settings", errno};
  const termios wanted = WantedTermios(current, settings);
  if (tcsetattr(fd, TCSANOW, &wanted) != 0) return SettingsFailure{"setting it", errno};
  termios actual{};
  if (tcgetattr(fd, &actual) != 0) return SettingsFailure{"reading its settings", errno};
  if (std::string mismatch = SettingsMismatch(wanted, actual); !mismatch.empty()) {
    return SettingsFailure{std::move(mismatch), 0};
  }
  if (settings.raiseRts) {
    const int rts = TIOCM_RTS;
    if (ioctl(fd, TIOCMBIS, &rts) != 0 && !NoModemLines(errno)) {
      return SettingsFailure{"raising RTS", errno};
    }
  }
  return std::nullopt;
}

// A failed settings call is the device refusing them, unless the line itself has gone.
std::optional<LineResult> SettingsRefused(int fd, const std::string& name,
                                          const SerialSettings& settings) {
  const std::optional<SettingsFailure> failure = TrySettings(fd, settings);
  if (!failure) return std::nullopt;
  if (const int errorNumber = failure->errorNumber; errorNumber != 0) {
    return LineResult::Refused(
        LineFailed(errorNumber) ? error::kDeviceIoError : error::kDeviceFault,
        name + ": " + failure->what + ": " + std::strerror(errorNumber),
        static_cast<uint16_t>(errorNumber));
  }
  return LineResult::Refused(error::kDeviceFault,
                             name + ": did not take its settings: " + failure->what);
}

int MillisecondsUntil(double deadline) {
  const double ms = std::ceil((deadline - SteadyNow()) * 1000.0);
  return static_cast<int>(std::clamp(ms, 0.0, 1e9));
}

// The modem lines are looked at this often while a write waits for CTS or for the queue to
// drain; one byte takes about 4.6 ms at 2400 baud.
constexpr double kLinePollSeconds = 0.001;

class TermiosLine : public HandshakeLine {
 public:
  TermiosLine(int fd, const std::function<void()>& beforeWaiting,
              const std::function<bool()>& giveUp)
      : fd_(fd), beforeWaiting_(beforeWaiting), giveUp_(giveUp) {}

  bool shouldGiveUp() override { return giveUp_ && giveUp_(); }

  double now() override { return SteadyNow(); }

  LineAnswer clearToSend() override {
    int lines = 0;
    if (ioctl(fd_, TIOCMGET, &lines) == 0) return Answer((lines & TIOCM_CTS) != 0);
    if (NoModemLines(errno)) return LineAnswer::kYes;
    return Failed("reading the modem lines", errno);
  }

  LineAnswer offerByte(uint8_t byte) override {
    for (;;) {
      const ssize_t written = ::write(fd_, &byte, 1);
      if (written == 1) return LineAnswer::kYes;
      if (written == 0 || errno == EAGAIN || errno == EWOULDBLOCK) return LineAnswer::kNotNow;
      if (errno != EINTR) return Failed("writing to the interface", errno);
    }
  }

  LineAnswer outputDrained() override {
    int queued = 0;
    if (ioctl(fd_, TIOCOUTQ, &queued) == 0) return Answer(queued == 0);
    if (NoModemLines(errno)) return LineAnswer::kYes;
    return Failed("reading the output queue", errno);
  }

  std::string whyGone() const override { return whyGone_; }

  void waitForRoom(double deadline) override {
    aboutToWait();
    // Keys and quit signals wake the wait too, so that F1 and F10 need not wait for the line;
    // only while they can end it, or a signal already taken would wake it at once every time.
    const bool wake = static_cast<bool>(giveUp_);
    std::array<pollfd, 3> wanted = {{{fd_, POLLOUT, 0},
                                     {wake ? quit_signals::Descriptor() : -1, POLLIN, 0},
                                     {wake ? STDIN_FILENO : -1, POLLIN, 0}}};
    poll(wanted.data(), wanted.size(), MillisecondsUntil(deadline));
  }

  void pause(double deadline) override {
    aboutToWait();
    const double seconds = std::clamp(deadline - SteadyNow(), 0.0, kLinePollSeconds);
    const timespec nap{0, static_cast<long>(seconds * 1e9)};
    nanosleep(&nap, nullptr);
  }

  void discardOutput() override { tcflush(fd_, TCOFLUSH); }

 private:
  void aboutToWait() {
    if (waited_) return;
    waited_ = true;
    if (beforeWaiting_) beforeWaiting_();
  }

  static LineAnswer Answer(bool yes) { return yes ? LineAnswer::kYes : LineAnswer::kNotNow; }

  // The adapter gone is survived: the desk waits for it to come back. Any other fault of the
  // line is error 57.
  LineAnswer Failed(const std::string& what, int errorNumber) {
    if (!LineFailed(errorNumber)) RaiseForErrno(error::kDeviceIoError, what, errorNumber);
    whyGone_ = what + ": " + std::strerror(errorNumber);
    return LineAnswer::kGone;
  }

  int fd_;
  const std::function<void()>& beforeWaiting_;
  const std::function<bool()>& giveUp_;
  bool waited_ = false;
  std::string whyGone_;
};

}  // namespace

TermiosSerial::~TermiosSerial() {
  releaseDevice();
}

void TermiosSerial::release(Descriptor& descriptor) {
  if (descriptor.fd < 0) return;
  // Only the exclusive mode this desk set: clearing another desk's would let a third in.
  if (descriptor.exclusive) ioctl(descriptor.fd, TIOCNXCL);
  ::close(descriptor.fd);
  descriptor = Descriptor{};
}

LineResult TermiosSerial::open(const std::string& device, const SerialSettings& settings) {
  close();
  // The device kept from the last close is taken again when the name still leads to it: a
  // close and open would leave it free for a moment, for another desk to take.
  if (held_.fd >= 0 && SameDevice(held_.fd, device) && StillAnswers(held_.fd)) {
    // Asked again: a session may have taken it since the last look, and the reset's GO would
    // start the layout in somebody's terminal.
    if (auto taken = becameTerminal(held_.fd)) {
      release(held_);
      lostSinceOpened_ = true;
      return *taken;
    }
    return configure(std::exchange(held_, Descriptor{}), device, settings);
  }
  // The line kept since the last close is gone from under its name, or hung up: lost as much
  // as one found gone while open.
  if (held_.fd >= 0) lostSinceOpened_ = true;
  release(held_);
  // Decided before the open: opening a serial port already raises its modem lines.
  if (lostSinceOpened_ && lastWorking_) {
    if (auto notTheLine = NotTheLostLine(device, *lastWorking_, lostAs_, facts_)) {
      return *notTheLine;
    }
  }
  std::variant<DeviceHandle, DeviceRefusal> opened =
      OpenInterfaceDevice(device, FindOwnTerminal(), facts_);
  if (const auto* refusal = std::get_if<DeviceRefusal>(&opened)) return Refused(device, *refusal);
  DeviceHandle handle = std::get<DeviceHandle>(std::move(opened));
  // The name may have been given to another adapter between the look and the open.
  if (lostSinceOpened_ && lastWorking_ && !lastWorking_->adapter.empty()) {
    struct stat status {};
    if (fstat(handle.fd(), &status) != 0 ||
        AdapterIdentity(status.st_rdev, facts_.sysFolder) != lastWorking_->adapter) {
      return LineResult::Lost(0, device + ": another device under this name",
                              NotTheLine::kOtherDevice);
    }
  }
  return open(std::move(handle), device, settings);
}

LineResult TermiosSerial::open(DeviceHandle device, const std::string& name,
                               const SerialSettings& settings) {
  close();
  release(held_);
  return configure(Descriptor{device.release(), false}, name, settings);
}

LineResult TermiosSerial::configure(Descriptor channel, const std::string& name,
                                    const SerialSettings& settings) {
  try {
    if (std::optional<LineResult> refused = SettingsRefused(channel.fd, name, settings)) {
      release(channel);
      return *std::move(refused);
    }
    // The lock taken at the opening keeps out other desks (and holds for root too); TIOCEXCL
    // keeps out other programs that open the device without locking it.
    if (!channel.exclusive) channel.exclusive = ioctl(channel.fd, TIOCEXCL) == 0;
  } catch (...) {
    release(channel);
    throw;
  }
  channel_ = channel;
  settings_ = settings;
  lineLost_ = false;
  lostReason_.clear();
  lostAs_ = NotTheLine::kNone;
  lostSinceOpened_ = false;
  struct stat status {};
  if (fstat(channel_.fd, &status) == 0) lastWorking_ = IdentifyLine(name, status.st_rdev, facts_);
  line_last_words::SetLine(channel_.fd);
  return LineResult::Done();
}

LineResult TermiosSerial::lose(std::string reason, NotTheLine how) {
  lineLost_ = true;
  lostReason_ = reason;
  lostAs_ = how;
  // Not even a fault's last words go to it any more.
  line_last_words::SetLine(-1);
  return LineResult::Lost(0, std::move(reason), how);
}

// Somebody's terminal now: a new pane or window whose shell took the pseudo-terminal after the
// desk had opened it. A real serial port is never asked so: the asking child's end as a session
// leader would hang the line up.
std::optional<LineResult> TermiosSerial::becameTerminal(int fd) {
  if (!lastWorking_ || !lastWorking_->pseudoTerminal) return std::nullopt;
  int errorNumber = 0;
  // One that cannot be told stays the line: it was no session's when it was opened.
  if (FindTerminalSession(fd, errorNumber) != TerminalSession::kHeld) return std::nullopt;
  return lose(
      "the line became a session's terminal (a shell, a terminal window or a pane took the "
      "pseudo-terminal as its own): let go at once with nothing more written, and never taken "
      "back",
      NotTheLine::kBecameTerminal);
}

LineResult TermiosSerial::write(std::span<const uint8_t> bytes,
                                const std::function<void()>& beforeWaiting) {
  if (!isOpen()) {
    RaiseError(error::kChannelNotOpen, ErrorModule::kLink, 0, "the interface channel is not open");
  }
  if (lostAs_ == NotTheLine::kBecameTerminal) return LineResult::Lost(0, lostReason_, lostAs_);
  const bool ending = waitLimit_ != std::numeric_limits<double>::infinity();
  // The way out's STOP is the write most likely to follow a long quiet spell.
  if (ending) {
    if (auto lost = becameTerminal(channel_.fd)) return *lost;
  }
  // Without a CTS check a write still gives up after the open time-out: a line that takes no
  // byte at all must not freeze the desk.
  const bool checkCts = settings_.ctsTimeoutMs > 0;
  const int limitMs = checkCts ? settings_.ctsTimeoutMs : settings_.openTimeoutMs;
  // While the desk ends nothing is served any more: a key typed or a signal sent meanwhile must
  // neither cut the last attempt short nor wake its wait again and again.
  static const std::function<bool()> kNeverGiveUp;
  TermiosLine line(channel_.fd, beforeWaiting, ending ? kNeverGiveUp : giveUp_);
  LineResult result = WriteWithHandshake(line, bytes, checkCts,
                                         std::min(line.now() + limitMs / 1000.0, waitLimit_));
  line_last_words::Note(bytes.first(result.sent), bytes.subspan(result.sent));
  if (result.stop == LineStop::kLost) lineLost_ = true;
  return result;
}

void TermiosSerial::close() {
  if (channel_.fd < 0) return;
  line_last_words::SetLine(-1);
  // Kept, locked, for the next open; a line that has gone is let go at once, so that the
  // adapter plugged in again gets its old name.
  if (lineLost_) {
    release(channel_);
    lostSinceOpened_ = true;
  } else {
    release(held_);
    held_ = std::exchange(channel_, Descriptor{});
    line_last_words::SetLine(held_.fd);
  }
}

LineResult TermiosSerial::condition() {
  if (!isOpen()) return LineResult::Done();
  if (lostAs_ == NotTheLine::kBecameTerminal) return LineResult::Lost(0, lostReason_, lostAs_);
  if (QueryLine(channel_.fd) == LineCondition::kGone) {
    lineLost_ = true;
    return LineResult::Lost(0, "the interface's device has gone");
  }
  if (auto lost = becameTerminal(channel_.fd)) return *lost;
  return LineResult::Done();
}

void TermiosSerial::releaseDevice() {
  close();
  release(held_);
}

std::optional<DeviceRefusal> RefusalForSettings(int fd,
                                                std::initializer_list<SerialSettings> settings) {
  termios before{};
  const bool haveBefore = tcgetattr(fd, &before) == 0;
  for (const SerialSettings& each : settings) {
    const std::optional<SettingsFailure> failure = TrySettings(fd, each);
    if (!failure) continue;
    // A device that is no line for the interface is left as it was found.
    if (haveBefore) tcsetattr(fd, TCSANOW, &before);
    if (LineFailed(failure->errorNumber)) {
      return DeviceRefusal{error::kDeviceUnavailable,
                           "the line failed while it was being set up (" + failure->what + ": " +
                               std::strerror(failure->errorNumber) + ")"};
    }
    std::string reason = "does not take the line's settings (" + std::to_string(each.baud) +
                         " baud, " + std::to_string(each.dataBits) + " data bits, " +
                         std::to_string(each.stopBits) + " stop bits" +
                         (each.ctsTimeoutMs > 0 ? ", CTS handshake" : "") + "): " + failure->what;
    if (failure->errorNumber != 0)
      reason += std::string(": ") + std::strerror(failure->errorNumber);
    return DeviceRefusal{error::kDeviceFault, std::move(reason)};
  }
  return std::nullopt;
}
