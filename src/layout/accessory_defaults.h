// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct LayoutDesk;

void ApplyAccessoryDefaults(LayoutDesk& desk);
