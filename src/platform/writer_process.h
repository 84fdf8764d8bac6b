// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <variant>
#include <vector>

/// A process of the desk's own that writes a file for it, fed through a pipe that the desk
/// writes without ever waiting (the trace, the state file). A thread would not do: one stuck
/// in a write the kernel holds (a frozen filesystem) keeps the whole program alive, so the way
/// out would wait for the disk; a process of its own does not.
struct WriterProcess {
  int pipe = -1;    ///< the desk's end, non-blocking
  int report = -1;  ///< the writer's answers
  pid_t pid = -1;
};

/// Forks the writer, which leaves the terminal's session, ignores what the terminal sends,
/// keeps only its two pipe ends and `keep`, and runs `job` on them (its input, its report) until
/// it returns. Call it before any thread is started or the terminal set up. Returns why no
/// writer could be started, as an English sentence.
std::variant<WriterProcess, std::string> StartWriterProcess(
    const char* name, const std::vector<int>& keep,
    const std::function<void(int input, int report)>& job);
