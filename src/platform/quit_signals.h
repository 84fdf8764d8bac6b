#pragma once

/// SIGTERM, SIGINT and SIGHUP as a request to end cleanly: each makes the descriptor below
/// readable, so a poll loop wakes at once and never misses one between its check and its wait.
namespace quit_signals {

/// Installs the handlers (again, if another layer has put its own in their place). A signal
/// the caller chose to ignore (nohup) stays ignored.
void Install();
/// Readable once a quit signal has arrived.
int Descriptor();
bool Requested();

}  // namespace quit_signals
