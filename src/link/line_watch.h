// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct LinkDesk;

/// A desk that sends nothing would not learn that its adapter has gone until the next key,
/// seconds or hours later, while the layout runs unwatched. These look at the line between
/// writes; when it has gone, the desk halts and waits for it as after a failed write.

/// At a service point: acts on a hang-up that the wait for a key has seen.
void CheckForHangUp(LinkDesk& desk);
/// At the tick: asks the device itself, for the hang-ups that no wait was there to see.
void CheckLineAnswers(LinkDesk& desk);
