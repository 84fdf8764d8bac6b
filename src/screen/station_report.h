// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "station/file_problem.h"
#include "station/station.h"

/// What `stellpult --check-layout FILE` prints for a sound layout: the desk's rows 1 to 24 as
/// the drawing leaves them before any selection, in UTF-8; a legend of every key with its kind,
/// addresses and route steps; the keys that do nothing; and the notes on what looks wrong.
std::string LayoutReport(const Station& station, std::string_view file,
                         const std::vector<LayoutProblem>& notes);
