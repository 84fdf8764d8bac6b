#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks that the include picture of the map of the code draws what the include rules allow.

Usage: tools/check_include_picture.py [PAGE [RULES]]
       (default: docs/ARCHITECTURE.md and tests/include_rules.sh)

The picture is the code block that follows "Includes run one way": a line `folder ──► a, b, c`
names what `folder` may include; `every folder ──► core` stands for every line; words in
parentheses are comments, and `main` (a file, not a folder) is skipped. The rules are the
`"folder:a b c"` lines of include_rules.sh. Exits 1 and names each folder whose arrow differs.
"""

import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
ARROW = "──►"


def picture(page):
    text = page.read_text(encoding="utf-8")
    start = text.index("Includes run one way")
    block = re.search(r"```\n(.*?)```", text[start:], re.S)
    if block is None:
        raise SystemExit(f"{page}: no picture after 'Includes run one way'")
    arrows, everyone = {}, set()
    for line in block.group(1).splitlines():
        if ARROW not in line:
            continue
        left, right = (part.strip() for part in line.split(ARROW, 1))
        right = re.sub(r"\([^)]*\)", "", right).split(", which")[0]
        targets = {name.strip() for name in right.split(",") if name.strip()}
        if left == "every folder":
            everyone |= targets
        elif left != "main":
            arrows[left] = targets
    return arrows, everyone


def rules(script):
    allowed = {}
    for folder, names in re.findall(r'^\s*"([a-z_]+):([a-z_ ]*)"', script.read_text(), re.M):
        allowed[folder] = set(names.split())
    return allowed


def main(args):
    page = pathlib.Path(args[0]) if args else ROOT / "docs/ARCHITECTURE.md"
    script = pathlib.Path(args[1]) if len(args) > 1 else ROOT / "tests/include_rules.sh"
    arrows, everyone = picture(page)
    allowed = rules(script)
    failures = 0
    for folder in sorted(set(arrows) | set(allowed)):
        if folder not in allowed:
            print(f"{page}: the picture draws {folder}, which {script.name} has no rule for")
            failures += 1
            continue
        drawn = (arrows.get(folder, set()) | everyone) - {folder}
        ruled = allowed[folder] - {folder}
        if folder in everyone:  # the folder that includes no other
            drawn = arrows.get(folder, set())
        if drawn != ruled:
            print(f"{page}: {folder} ──► {', '.join(sorted(drawn)) or 'nothing'}, but "
                  f"{script.name} allows {', '.join(sorted(ruled)) or 'nothing'}")
            failures += 1
    if failures:
        print(f"FAIL: {failures} folder(s) drawn otherwise than the include rules allow")
        return 1
    print("PASS: the include picture draws what the include rules allow")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
