#include "core/halt.h"

#include "core/desk.h"
#include "core/errors.h"
#include "core/service_point.h"
#include "link/commands.h"
#include "link/reset_interface.h"
#include "link/send_command.h"

namespace {
constexpr int kHaltRow = 20;
constexpr int kHaltColumn = 33;
constexpr std::string_view kHaltMessage = " n o t h a l t ";
constexpr std::string_view kHaltFieldBlank = "               ";
static_assert(kHaltMessage.size() == kHaltFieldBlank.size());
}  // namespace

void ShowHaltMessage(Desk& desk) {
  desk.console.placeCursor(kHaltRow, kHaltColumn);
  desk.console.writeText(kHaltMessage);
  desk.console.endLine();
}

void EmergencyHalt(Desk& desk) {
  ServeEvents(desk);
  ShowHaltMessage(desk);
  ServeEvents(desk);
  SendCommand(desk, StopCommand());
  ServeEvents(desk);
  desk.runningFlag = 0;
}

namespace {

// An F1 served inside the resume would be undone by it: its STOP would reach the interface
// before the resume's GO, and the resume would then set the running flag back to 1. So nothing
// is served while the desk resumes; an F1 pressed meanwhile halts it right afterwards.
class ServingHeldBack {
 public:
  explicit ServingHeldBack(EventService& events) : events_(events) { events_.deferServing(); }
  ~ServingHeldBack() { events_.resumeServing(); }
  ServingHeldBack(const ServingHeldBack&) = delete;
  ServingHeldBack& operator=(const ServingHeldBack&) = delete;

 private:
  EventService& events_;
};

}  // namespace

void ResumeOperation(Desk& desk) {
  ServingHeldBack heldBack(desk.events);
  ServeEvents(desk);
  desk.console.placeCursor(kHaltRow, kHaltColumn);
  desk.console.writeText(kHaltFieldBlank);
  desk.console.endLine();
  ServeEvents(desk);
  ResetInterface(desk);
  ServeEvents(desk);
  desk.runningFlag = 1;
}

void QuitDesk(Desk& desk) {
  ServeEvents(desk);
  EmergencyHalt(desk);
  throw ProgramEnd{0};
}
