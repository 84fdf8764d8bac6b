// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "station/station.h"

/// The built-in station as a layout file gives it: its diagram is what the built-in titles,
/// building and tracks draw inside the frame, element symbols and key digits included.
Station BuiltinStation();
