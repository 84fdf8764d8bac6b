#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a source file outside src/screen writes the screen model: its cells, its cursor or
# the colours in force. Only src/screen writes it (docs/ARCHITECTURE.md); the model itself
# (src/core/console.*) is the one other file that may touch them. Reading the model is free.
set -u
src=${1:?usage: screen_writes.sh SRC_DIR}

# The console's writing members, whatever the object is called, and a clear called on something
# named as a console.
writes='\b(placeCursor|restoreCursor|writeChar|writeText|writeCodes|writeInteger|endLine|setColours|restoreCell)\('
clears='\b(console|screen|picture)(\(\))?\.clear\('

hits=$(grep -rnE "$writes|$clears" "$src" --include='*.h' --include='*.cc' \
  | grep -v "^$src/screen/" | grep -v "^$src/core/console\.\(h\|cc\):")

# A clear, an assignment or a swap of the whole model needs no member name of its own, so these
# are looked for on every name a file binds to a console: the desk's member `console`, and each
# console object, reference or pointer the file declares, `auto&` bound to a console included.
bound_names() {
  {
    echo console
    grep -oP '(?<!const )(?<![\w:<])Console\s*[&*]\s*\K\w+' "$1"
    grep -oP '(?<!const )(?<![\w:<])Console\s+\K\w+(?=\s*[;{(=])' "$1"
    grep -oP '\bauto\s*[&*]\s*\K\w+(?=\s*=\s*&?\s*[\w.>()-]*\bconsole\b)' "$1"
  } | sort -u
}

while IFS= read -r file; do
  for name in $(bound_names "$file"); do
    # An `=` after the name is an assignment unless the name is being declared there.
    assigned="(?<![&*] )(?<!Console )\\b$name\\s*=(?!=)"
    whole="\\b$name\\s*(\\.|->)\\s*clear\\(|$assigned|\\bswap\\s*\\([^)]*\\b$name\\b"
    whole+="|\\bexchange\\s*\\(\\s*[\\w.>-]*\\b$name\\s*,"
    found=$(grep -nP "$whole" "$file")
    [[ -n $found ]] && hits+=$'\n'$(sed "s|^|$file:|" <<< "$found")
  done
done < <(find "$src" \( -name '*.h' -o -name '*.cc' \) -not -path "$src/screen/*" \
  -not -path "$src/core/console.*" | sort)

hits=$(sed '/^$/d' <<< "$hits" | sort -u)
if [[ -n $hits ]]; then
  echo "screen model written outside src/screen:" >&2
  echo "${hits//"$src"\//}" >&2
  echo "FAIL: $(wc -l <<< "$hits") write(s) of the screen model outside src/screen" >&2
  exit 1
fi
echo "PASS: only src/screen writes the screen model"
