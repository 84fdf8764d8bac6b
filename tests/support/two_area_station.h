// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

// A station of two control areas, each with an element on key 1: a turnout in the first, a
// signal in the second, whose route on key 7 sets its own signal.
inline constexpr std::string_view kTwoAreas = R"([[area]]
name = "Talheim"
diagram = '''
 Talheim
'''
[[area.element]]
key = 1
kind = "turnout-down"
row = 4
column = 5
address = 1

[[area]]
name = "Schattenbahnhof"
diagram = '''
 Schattenbahnhof
'''
[[area.element]]
key = 1
kind = "signal"
row = 4
column = 5
address = 2

[[area.element]]
key = 7
kind = "route"
row = 8
column = 12

[[area.route]]
key = 7
steps = [{ element = 1, state = "stop" }]

[locomotives]
Q = 3

[decoders]
A = 4
)";
