// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <span>
#include <string_view>

// The name a misspelt one most likely stands for, so that a message can say it.

/// Edits that turn `a` into `b`: a character inserted, removed or replaced, or two neighbouring
/// characters swapped, each counting one, no part edited twice (optimal string alignment).
/// Counted in characters, not bytes; upper and lower case are the same.
int EditDistance(std::string_view a, std::string_view b);

/// The one name of `allowed` within a few edits of `typed` for its length (none for one or two
/// characters, one for three or four, two up to eight, three beyond); nothing when none is that
/// close, or two are equally close.
std::optional<std::string_view> NearestName(std::string_view typed,
                                            std::span<const std::string_view> allowed);
