// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

struct LinkDesk;

/// One line per command in `bytes` (a whole command string, once its last byte has gone out),
/// with its decoded fields, its `cause`, and when it finishes an earlier attempt, the cause of
/// that attempt as `origin`.
void TraceCommand(LinkDesk& desk, std::span<const uint8_t> bytes, std::string_view cause,
                  std::string_view origin = {});
/// The same with the cause in force.
void TraceCommand(LinkDesk& desk, std::span<const uint8_t> bytes);
