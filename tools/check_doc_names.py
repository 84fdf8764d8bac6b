#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks that every path and name a page quotes in backticks is still in the tree.

Usage: tools/check_doc_names.py [PAGE ...]   (default: docs/ARCHITECTURE.md)

A quoted path (one with a slash or a file suffix) must exist relative to the repository's root;
every other quoted span must have each of its identifiers as a whole word somewhere in src/,
tests/ or the build files. Options (`--trace FILE`), manual-page references (`write(2)`) and
absolute system paths are not the tree's and are skipped. Exits 1 and lists what it did not find.
"""

import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SEARCHED = ["src", "tests", "fuzz", "bench", "CMakeLists.txt", ".ci"]
SUFFIXES = (".h", ".cc", ".sh", ".md", ".py", ".toml", ".txt", ".1")


def tree_words():
    words = set()
    for top in SEARCHED:
        base = ROOT / top
        files = [base] if base.is_file() else (p for p in base.rglob("*") if p.is_file())
        for path in files:
            try:
                text = path.read_text(encoding="utf-8", errors="replace")
            except OSError:
                continue
            words.update(re.findall(r"[A-Za-z_][A-Za-z0-9_]*", text))
    return words


def looks_like_path(span):
    return "/" in span or span.endswith(SUFFIXES)


def skipped(span):
    return (
        span.startswith("-")  # a command-line option
        or re.fullmatch(r"[a-z_]+\(\d\)", span) is not None  # a manual page
        or span.startswith("/")  # the system's, not the tree's
    )


def check(page):
    missing = []
    words = None
    text = page.read_text(encoding="utf-8")
    for number, line in enumerate(text.splitlines(), 1):
        for span in re.findall(r"`([^`]+)`", line):
            if skipped(span):
                continue
            if looks_like_path(span):
                if not (ROOT / span.rstrip("/")).exists():
                    missing.append((number, span, "no such path"))
                continue
            if words is None:
                words = tree_words()
            for name in re.findall(r"[A-Za-z_][A-Za-z0-9_]*", span):
                if name not in words:
                    missing.append((number, span, f"'{name}' is nowhere in the tree"))
    return missing


def main(args):
    pages = [pathlib.Path(a) for a in args] or [ROOT / "docs/ARCHITECTURE.md"]
    failures = 0
    for page in pages:
        for number, span, why in check(page):
            print(f"{page}:{number}: `{span}`: {why}")
            failures += 1
    if failures:
        print(f"FAIL: {failures} quoted name(s) not in the tree")
        return 1
    print("PASS: every quoted path and name is in the tree")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
