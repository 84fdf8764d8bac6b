// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/trace_writer.h"

/// A file the trace must never be written into, and what it is to the desk.
struct ReservedFile {
  std::string path;
  std::string_view role;  ///< "the interface device", "the layout file"
};

/// Opens `path` for appending the trace, through a writer process of its own (started here,
/// so call it before any thread or the terminal). Only a regular
/// file is taken (created when missing): a directory, a FIFO (whose write waits for a reader),
/// a terminal or another device, and any of `reserved` are refused without being opened, since
/// opening a serial device can already move its control lines. Returns the writer, or why the
/// file cannot be used, or no writer started, as one English sentence that names it.
std::variant<std::unique_ptr<TraceWriter>, std::string> OpenTraceFile(
    const std::string& path, const std::vector<ReservedFile>& reserved);
