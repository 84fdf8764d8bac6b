// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>

struct Desk;

/// Runs `body` inside the desk's ways out: F10's program end and the error end. Returns the exit
/// status when one of them ended the desk, nothing when `body` returned.
std::optional<int> RunGuarded(Desk& desk, const std::function<void()>& body);
