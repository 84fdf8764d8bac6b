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

// The STOP of a recovery: echoed once, however many attempts it takes. Once part of it has gone
// out, its rest is what the line is owed (`LinkState::unsentTail`), and paying that finishes it.
struct RecoveryStop {
  bool echoed = false;
  bool started = false;
  std::vector<uint64_t> echoes;
};

// One attempt once the line may answer: the channel opened if it is closed, what the line is
// owed (the rest of a half-sent command, or of the STOP), then the STOP. Stops at the first
// step that does not go through; what did not go out stays owed.
LineResult TryToStop(LinkDesk& desk, const std::string& origin, RecoveryStop& stop) {
  SerialLine& line = desk.line;
  if (!line.channelIsOpen()) {
    LineResult opened = line.openChannel(desk.link.openConfiguration);
    if (!opened.done()) return opened;
  }
  UnsentTail& owed = desk.link.unsentTail;
  if (!owed.empty()) {
    // The rest of a half-sent command finishes what its cause began.
    const TraceCause cause(desk, "recovery", stop.started ? std::string() : origin);
    LineResult paid = owed.pay(line, desk.link.unsentEchoes);
    if (!paid.done()) return paid;
  }
  // All of it went out, even where the attempt that sent the last byte then timed out.
  if (stop.started) return LineResult::Done();
  if (!stop.echoed) stop.echoes = EchoStop(desk);
  stop.echoed = true;
  const TraceCause cause(desk, "recovery");
  const Command command = StopCommand();
  LineResult sent = line.writeChannel(command.view());
  desk.link.unsentEchoes.delivered(EchoesOf(stop.echoes, 0, sent.sent));
  if (!sent.done() && sent.sent > 0) {
    stop.started = true;
    owed.owe(command.view(), sent.sent, stop.echoes);
  }
  return sent;
}

// The layout ran unattended while the line was gone or took no byte: once the device answers,
// STOP goes out before anything else but the rest of a half-sent command, and the screen's halt
// is the layout's. The halt stays in force until F2.
void AwaitLineAnswer(LinkDesk& desk, const LineResult& found) {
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
    if (fault == LineFault::kLost) {
      WaitBeforeReopening(desk);
    } else {
      // The time-out itself was the wait.
      desk.terminal.present(desk.console);
      desk.hooks.lineAwaited();
    }
    // Refused: the device missing, in use, no serial line; not back yet.
    LineResult result = LineResult::Refused(0, {});
    try {
      result = TryToStop(desk, origin, stop);
    } catch (const DeskError&) {
      // A write that fails otherwise than by a lost line (error 57) is taken for one here.
    }
    if (result.done()) break;
    const bool notBackYet = result.stop == LineStop::kRefused;
    fault = notBackYet ? LineFault::kLost : FaultOf(result);
    // A time-out: the line is there, only slow, and stays open.
    if (fault == LineFault::kLost) line.closeChannel();
    SayWhyNotTheLine(desk, notice, notBackYet ? LineResult::Lost(0, {}) : result, whyTraced);
    // Not back yet is no new fault, and neither is a device that is not the line.
    if (!notBackYet && result.notTheLine == NotTheLine::kNone) TraceFault(desk, result);
    desk.hooks.lineFailed(fault == LineFault::kLost);
  }
  notice.hide(desk.console);
  TraceEvent(desk, "line-back");
  desk.hooks.lineBack();
}

}  // namespace

void RepeatUntilLineAnswers(LinkDesk& desk, const std::function<LineResult()>& step) {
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
    AwaitLineAnswer(desk, result);
  }
}
