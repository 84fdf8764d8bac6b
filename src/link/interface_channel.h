// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

struct LinkDesk;

inline constexpr std::string_view kGoChannelConfiguration = "com1:2400,n,8,2,cs0000";
inline constexpr std::string_view kChannelConfiguration = "COM1:2400,N,8,2,cs10000";

/// Open, write and close on the interface channel. A handshake time-out shows the halt
/// message, sets the running flag to 0 and repeats the failed step until it succeeds; F10
/// pressed meanwhile ends the desk between two attempts.
void OpenInterfaceChannel(LinkDesk& desk, std::string_view configuration);
/// `echoes`: the numbers of the bytes' echoes on the monitor, empty when they were not echoed.
void WriteInterfaceChannel(LinkDesk& desk, std::span<const uint8_t> bytes,
                           std::span<const uint64_t> echoes = {});
void CloseInterfaceChannel(LinkDesk& desk);
