// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/commands.h"

struct LinkDesk;

/// The one road to the interface: echoes the command on the command monitor (monitor switch)
/// and writes it to the interface channel (interface switch). A handshake time-out of the write
/// halts the desk and repeats the write until it goes through.
void SendCommand(LinkDesk& desk, const Command& command);
