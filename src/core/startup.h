#pragma once

#include <functional>
#include <optional>

struct Desk;

/// Start-up steps 1 to 14: screen, tables, desk picture, interface reset, selections, events.
void StartUp(Desk& desk);
/// One pass of the main loop: service point, keyboard poll, dispatch. Returns false when no key
/// was waiting.
bool MainLoopPass(Desk& desk);
/// Runs `body` inside the desk's ways out: F10's program end and the error end. Returns the exit
/// status when one of them ended the desk, nothing when `body` returned.
std::optional<int> RunGuarded(Desk& desk, const std::function<void()>& body);
/// Start-up, then the main loop until F10 or an error end; returns the exit status.
int RunDesk(Desk& desk);
