#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a source file outside src/screen writes the screen model: its cells, its cursor or
# the colours in force. Only src/screen writes it (docs/ARCHITECTURE.md); the model itself
# (src/core/console.*) is the one other file that may touch them. Reading the model is free.
set -u
src=${1:?usage: screen_writes.sh SRC_DIR}

# The console's writing members, and a clear called on something named as a console.
writes='\b(placeCursor|restoreCursor|writeChar|writeText|writeCodes|writeInteger|endLine|setColours|restoreCell)\('
clears='\b(console|screen|picture)(\(\))?\.clear\('

hits=$(grep -rnE "$writes|$clears" "$src" --include='*.h' --include='*.cc' \
  | grep -v "^$src/screen/" | grep -v "^$src/core/console\.\(h\|cc\):")
if [[ -n $hits ]]; then
  echo "screen model written outside src/screen:" >&2
  echo "${hits//"$src"\//}" >&2
  echo "FAIL: $(wc -l <<< "$hits") write(s) of the screen model outside src/screen" >&2
  exit 1
fi
echo "PASS: only src/screen writes the screen model"
