// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

/// Asks the scheduler to run the desk at once when it wakes (a key, a timer). On a busy core a
/// woken task of the default policy otherwise waits until the running one has used up its
/// slice, milliseconds on a loaded machine, and F1 waits with it. Since Linux 6.12 a task may
/// ask for a shorter slice, which lets it take the core as it wakes; its share of the processor
/// stays what it was. Does nothing on a kernel without it, or when the desk was started under
/// another policy (`chrt`), which is then the user's choice.
void RequestShortSchedulerSlice();
