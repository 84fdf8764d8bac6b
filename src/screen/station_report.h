// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "station/file_problem.h"
#include "station/station.h"

/// What `stellpult --check-layout FILE` prints for a sound layout: the desk's rows 1 to 24 as
/// the drawing leaves them before any selection, in UTF-8, each area's rows 1 to 12 numbered as
/// an element's row and column count (within 80 columns); a legend of every key with its kind,
/// addresses and route steps; the keys that do nothing; and the notes on what looks wrong.
std::string LayoutReport(const Station& station, std::string_view file,
                         const std::vector<LayoutProblem>& notes);
