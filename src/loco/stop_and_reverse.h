// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct LocoDesk;

void StopAndReverse(LocoDesk& desk);  ///< key C
