// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/record_line.h"
#include "link/command_decoder.h"

/// Adds "bytes", "command" and the decoded fields of the command's kind to `line`.
RecordLine& RecordCommand(RecordLine& line, const DecodedCommand& command);
