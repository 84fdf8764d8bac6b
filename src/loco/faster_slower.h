// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct LocoDesk;

void Faster(LocoDesk& desk);  ///< key X
void Slower(LocoDesk& desk);  ///< key Y
