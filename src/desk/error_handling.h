// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>

struct Desk;

/// Runs `body` inside the desk's ways out: F10's program end and the error end. Returns the exit
/// status when one of them ended the desk, nothing when `body` returned.
///
/// With the line's recovery this is the desk's error handler (HandleError): a line that stalls
/// or is lost is no error but a result, halted for and retried where it happened
/// (RepeatUntilLineAnswers, link/line_recovery.h, and HaltForTheLine, desk/halt.h); every other
/// numbered error ends the desk here.
std::optional<int> RunGuarded(Desk& desk, const std::function<void()>& body);
