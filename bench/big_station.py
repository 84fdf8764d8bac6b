#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes a layout file of the biggest kind a station can be, for the start-up benchmark.

Usage: bench/big_station.py [AREAS]   (default 9; the file goes to standard output)

Each area uses every cell of its diagram (10 lines of 78 characters), has seven elements on the
keys 0 to 6 (each kind of accessory) and three routes of ten steps on the keys 7, 8 and 9.
"""
import sys

KINDS = [
    ("turnout-down", ["straight", "diverging"], 1),
    ("turnout-up", ["straight", "diverging"], 1),
    ("signal", ["clear", "stop"], 1),
    ("signal-two-green", ["clear", "stop"], 1),
    ("signal-two-address", ["clear", "stop", "clear-second-lamp"], 2),
    ("three-way", ["upper", "straight", "lower"], 2),
    ("three-way-from-left", ["upper", "straight", "lower"], 2),
]
ROUTE_KEYS = (7, 8, 9)
ROUTE_STEPS = 10


def diagram(area):
    title = f" Bereich {area} " + "Gleis" * 3 + " "
    lines = [title + "═" * (78 - len(title))]
    for line in range(1, 10):
        fill = "║" if line % 3 == 0 else "═"
        lines.append(fill * 78)
    return "\n".join(lines)


def area_text(area):
    out = [f"[[area]]", f'name = "Bereich {area}"', "diagram = '''", diagram(area), "'''", ""]
    address = 1 + (area - 1) * 10
    for key, (kind, _, accessories) in enumerate(KINDS):
        out += ["[[area.element]]", f"key = {key}", f'kind = "{kind}"', "row = 3",
                f"column = {2 + key * 10}", f"address = {address}"]
        if accessories == 2:
            out.append(f"second-address = {address + 1}")
        address += accessories
        out.append("")
    for n, key in enumerate(ROUTE_KEYS):
        out += ["[[area.element]]", f"key = {key}", 'kind = "route"', "row = 8",
                f"column = {10 + n * 20}", ""]
    for n, key in enumerate(ROUTE_KEYS):
        out += ["[[area.route]]", f"key = {key}", "steps = ["]
        for step in range(ROUTE_STEPS):
            element = (step + n) % len(KINDS)
            states = KINDS[element][1]
            state = states[(step + n) % len(states)]
            out.append(f'  {{ element = {element}, state = "{state}" }},')
        out += ["]", ""]
    return "\n".join(out)


def main():
    areas = int(sys.argv[1]) if len(sys.argv) > 1 else 9
    print("# A station of", areas, "full control areas, written by bench/big_station.py.\n")
    for area in range(1, areas + 1):
        print(area_text(area))
    print("[locomotives]\nQ = 3\n\n[decoders]\nA = 10")


main()
