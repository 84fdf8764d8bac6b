// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/trace_frame.h"
#include "platform/trace_output.h"

/// The writer process's whole job: reads trace frames from `input` until it ends (the desk
/// closed its end or is gone) and writes each line, with its line end, into `output`. A line
/// whose write fails is dropped and counted. Each run of lost lines, the desk's and its own, is
/// told by one {"event": "trace-lost", "lines": N} line where they are missing, as soon as a
/// write goes through again, or at the end. Knows nothing of the desk but the lines it is
/// given.
TraceWriterReport CopyTraceFrames(int input, TraceOutput& output);
