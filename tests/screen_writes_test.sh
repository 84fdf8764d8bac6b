#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The check that only src/screen writes the screen model finds a write however it is spelt: it
# is run on a scratch tree of one file outside src/screen, planted with one line at a time.
set -u
check=${1:?usage: screen_writes_test.sh SCREEN_WRITES_SH}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/layout" "$scratch/screen"

writes=(
  'desk.console.writeChar(65);'
  'Console& out = desk.console; out.writeChar(65);'
  'desk.console.clear();'
  'Console& out = desk.console; out.clear();'
  'Console* out = &desk.console; out->clear();'
  'auto& out = desk.console; out.clear();'
  'desk.console = Console{};'
  'Console* out = &desk.console; *out = Console{};'
  'auto& out = desk.console; out = saved;'
  'std::swap(desk.console, saved);'
  'std::exchange(desk.console, saved);'
  'desk.console.restoreCell(1, 1, Cell{});'
  'desk.console.restoreCursor(saved);'
)
reads=(
  'const Cell cell = desk.console.cell(1, 1);'
  'Console copy = desk.console;'
  'const Console& view = desk.console; Show(view);'
  'auto& view = desk.console;'
  'if (desk.console == saved) return;'
  'saved = std::exchange(other, desk.console);'
  'terminal.present(desk.console);'
)

plant() {
  printf 'void Planted(Desk& desk) {\n  %s\n}\n' "$1" > "$scratch/layout/planted.cc"
}

failures=0
for line in "${writes[@]}"; do
  plant "$line"
  if bash "$check" "$scratch" > /dev/null 2>&1; then
    echo "not found: $line" >&2
    failures=$((failures + 1))
  fi
done
for line in "${reads[@]}"; do
  plant "$line"
  if ! bash "$check" "$scratch" > /dev/null 2>&1; then
    echo "a read taken for a write: $line" >&2
    failures=$((failures + 1))
  fi
done
# The same writes are src/screen's own.
rm "$scratch/layout/planted.cc"
printf 'void Planted(Desk& desk) {\n  %s\n}\n' "${writes[@]}" > "$scratch/screen/planted.cc"
if ! bash "$check" "$scratch" > /dev/null 2>&1; then
  echo "a write in src/screen refused" >&2
  failures=$((failures + 1))
fi

if ((failures > 0)); then
  echo "FAIL: $failures case(s) of the screen-write check went wrong" >&2
  exit 1
fi
echo "PASS: the screen-write check finds every planted write and no read"
