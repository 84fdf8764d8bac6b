// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/line_recovery.h"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "core/flight_recorder.h"
#include "core/record_line.h"
#include "link/command_monitor.h"
#include "link/commands.h"
#include "link/link_desk.h"
#include "link/lost_line_notice.h"
#include "screen/screen_writer.h"

namespace {

// The adapter is looked for again this often while the line is gone.
constexpr double kReopenInterval = 0.5;

enum class LineFault { kTimeout, kLost };

LineFault FaultOf(const LineResult& result) {
  return result.stop == LineStop::kLost ? LineFault::kLost : LineFault::kTimeout;
}

void TraceFault(LinkDesk& desk, const LineResult& result) {
  TraceEvent(desk, FaultOf(result) == LineFault::kLost ? "line-lost" : "line-timeout",
             [&](RecordLine& line) {
               line.text("cause", desk.trace.cause());
               if (!result.reason.empty()) line.text("reason", result.reason);
             });
}

// A device under the line's name that is not the line: said on the notice, and in the trace
// once for each new reason, not at every look.
void SayWhyNotTheLine(LinkDesk& desk, LostLineNotice& notice, const LineResult& result,
                      std::string& traced) {
  notice.showWhy(desk.console, result.notTheLine);
  if (result.notTheLine == NotTheLine::kNone || result.reason == traced) return;
  traced = result.reason;
  TraceEvent(desk, "line-refused",
             [&](RecordLine& record) { record.text("reason", result.reason); });
}

void WaitBeforeReopening(LinkDesk& desk) {
  Terminal& terminal = desk.terminal;
  const double deadline = terminal.steadySeconds() + kReopenInterval;
  for (;;) {
    terminal.present(desk.console);
    desk.hooks.lineAwaited();
    if (desk.link.quitting || terminal.steadySeconds() >= deadline) return;
    terminal.waitForKeyOrDeadline(deadline);
  }
}

// Returns the echoes' numbers; none with the monitor switch off.
std::vector<uint64_t> EchoStop(LinkDesk& desk) {
  std::vector<uint64_t> echoes;
  if (!desk.settings.monitorSwitch) return echoes;
  const Command stop = StopCommand();
  WithCursorKept(desk.console, [&] {
    for (uint8_t byte : stop.view()) echoes.push_back(EchoByte(desk, byte));
  });
  return echoes;
}

// The STOP of a recovery, how much of it has gone out, and its echoes on the monitor.
struct RecoveryStop {
  Command command = StopCommand();
  size_t sent = 0;
  bool echoed = false;
  std::vector<uint64_t> echoes;
};

// The interface still holds the first byte of a half-sent command and takes the next byte on
// the line as its partner: the rest must go before anything else.
bool HalfSent(const WriteInProgress* write) {
  return write && write->sent > 0 && write->sent < write->bytes.size();
}

// What the interface still needs before the next command can be read right: the rest of a
// half-sent command, or of a half-sent STOP. F10 pressed meanwhile sends it before its own STOP.
void NoteWhatTheLineIsOwed(LinkDesk& desk, const WriteInProgress* write, const RecoveryStop& stop) {
  UnsentTail& owed = desk.link.unsentTail;
  owed.forget();
  if (HalfSent(write)) {
    owed.owe(write->bytes, write->sent, write->echoes);
  } else if (stop.sent > 0 && stop.sent < stop.command.size) {
    owed.owe(stop.command.view(), stop.sent, stop.echoes);
  }
}

// One attempt once the line may answer: the channel opened if it is closed, the rest of a
// half-sent command, then the STOP (echoed once, however many attempts it takes). Stops at the
// first step that does not go through; what went out of each is counted.
LineResult TryToStop(LinkDesk& desk, const WriteInProgress* write, const std::string& origin,
                     RecoveryStop& stop) {
  SerialLine& line = desk.line;
  if (!line.channelIsOpen()) {
    LineResult opened = line.openChannel(desk.link.openConfiguration);
    if (!opened.done()) return opened;
  }
  if (HalfSent(write)) {
    const TraceCause cause(desk, "recovery", origin);
    LineResult rest = line.writeChannel(write->bytes.subspan(write->sent));
    desk.link.unsentEchoes.delivered(EchoesOf(write->echoes, write->sent, rest.sent));
    write->sent += rest.sent;
    if (!rest.done()) return rest;
  }
  if (!stop.echoed) stop.echoes = EchoStop(desk);
  stop.echoed = true;
  const TraceCause cause(desk, "recovery");
  LineResult sent = line.writeChannel(stop.command.view().subspan(stop.sent));
  desk.link.unsentEchoes.delivered(EchoesOf(stop.echoes, stop.sent, sent.sent));
  stop.sent += sent.sent;
  return sent;
}

// The layout ran unattended while the line was gone or took no byte: once the device answers,
// STOP goes out before anything else but the rest of a half-sent command, and the screen's halt
// is the layout's. The halt stays in force until F2.
void AwaitLineAnswer(LinkDesk& desk, const WriteInProgress* write, const LineResult& found) {
  LineFault fault = FaultOf(found);
  // The rest of a half-sent command finishes what this cause began.
  const std::string origin(desk.trace.cause());
  desk.hooks.lineFailed(fault == LineFault::kLost);
  // Stays on the last picture when the desk ends meanwhile: it tells why no STOP went out.
  LostLineNotice notice;
  notice.show(desk.console);
  notice.showWhy(desk.console, found.notTheLine);
  std::string whyTraced = found.reason;
  SerialLine& line = desk.line;
  if (fault == LineFault::kLost) line.closeChannel();
  RecoveryStop stop;
  for (;;) {
    NoteWhatTheLineIsOwed(desk, write, stop);
    if (fault == LineFault::kLost) {
      WaitBeforeReopening(desk);
    } else {
      // The time-out itself was the wait.
      desk.terminal.present(desk.console);
      desk.hooks.lineAwaited();
    }
    std::optional<LineResult> result;
    try {
      result = TryToStop(desk, write, origin, stop);
    } catch (const DeskError&) {
      // The device is refused (missing, in use, no serial line): not back yet.
    }
    if (result && result->done()) break;
    fault = result ? FaultOf(*result) : LineFault::kLost;
    // A time-out: the line is there, only slow, and stays open.
    if (fault == LineFault::kLost) line.closeChannel();
    SayWhyNotTheLine(desk, notice, result ? *result : LineResult::Lost(0, {}), whyTraced);
    // Not back yet is no new fault, and neither is a device that is not the line.
    if (result && result->notTheLine == NotTheLine::kNone) TraceFault(desk, *result);
    desk.hooks.lineFailed(fault == LineFault::kLost);
  }
  desk.link.unsentTail.forget();
  notice.hide(desk.console);
  TraceEvent(desk, "line-back");
  desk.hooks.lineBack();
}

}  // namespace

void RepeatUntilLineAnswers(LinkDesk& desk, const std::function<LineResult()>& step,
                            const WriteInProgress* write) {
  const std::string origin(desk.trace.cause());
  for (bool again = false;; again = true) {
    LineResult result;
    {
      std::optional<TraceCause> retry;
      if (again) retry.emplace(desk, "retry", origin);
      result = step();
    }
    // While the desk ends, nothing is waited for: the way out notes what did not go out.
    if (result.done() || desk.link.quitting) return;
    ++desk.link.lineFaults;
    TraceFault(desk, result);
    ErrorHandlerRunning handling(desk.events);
    AwaitLineAnswer(desk, write, result);
  }
}
