// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

struct Station;

/// The name a state file gives its station, so that one station's file is never taken for
/// another's: the built-in station's name (`station` nullptr), a layout file's top-level `name`,
/// else its areas' names, else the layout file's own file name.
std::string StationIdentity(const Station* station, std::string_view layoutFile);
