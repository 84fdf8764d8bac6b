#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A station of one's own: the built-in station printed as a layout file, a file checked without
# a terminal, a faulty file refused before anything is opened, and the Talheim example driven
# on the real desk with the bytes checked on the line.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1
e2e_init "$@"
LAYOUTS="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../layouts" && pwd)"

# --print-layout writes the shipped lindenbrunn.toml.
"$E2E_DESK" --print-layout > "$E2E_DIR/printed.toml"
cmp -s "$E2E_DIR/printed.toml" "$LAYOUTS/lindenbrunn.toml" ||
  e2e_fail "--print-layout differs from layouts/lindenbrunn.toml"

# An own file comes back in the desk's form: printed, printed again from the print, the same
# text, and the same keys as the file.
"$E2E_DESK" --layout "$LAYOUTS/talheim.toml" --print-layout > "$E2E_DIR/talheim.printed.toml" ||
  e2e_fail "--layout talheim.toml --print-layout ended with $?"
"$E2E_DESK" --print-layout --layout="$E2E_DIR/talheim.printed.toml" > "$E2E_DIR/talheim.again.toml"
cmp -s "$E2E_DIR/talheim.printed.toml" "$E2E_DIR/talheim.again.toml" ||
  e2e_fail "a printed talheim.toml prints differently"
"$E2E_DESK" --check-layout "$LAYOUTS/talheim.toml" > "$E2E_DIR/talheim.check"
"$E2E_DESK" --check-layout "$E2E_DIR/talheim.printed.toml" > "$E2E_DIR/printed.check"
cmp -s "$E2E_DIR/talheim.check" "$E2E_DIR/printed.check" ||
  e2e_fail "the printed talheim.toml checks differently from the file"

# What a print or a check would leave unused is a usage error that names both options.
status=0
"$E2E_DESK" --print-layout --interface /dev/null > "$E2E_DIR/clash.out" 2> "$E2E_DIR/clash.err" ||
  status=$?
[ "$status" = 2 ] || e2e_fail "--print-layout with --interface ended with $status, not 2"
[ "$(head -1 "$E2E_DIR/clash.err")" = \
  "stellpult: --print-layout and --interface cannot be given together" ] ||
  e2e_fail "unexpected complaint: $(head -1 "$E2E_DIR/clash.err")"
[ ! -s "$E2E_DIR/clash.out" ] || e2e_fail "a refused --print-layout printed a station"

# Anything but a regular file is refused at once with its name: a FIFO that nobody writes
# into would hold every program for ever.
mkfifo "$E2E_DIR/fifo.toml"
for program in "$E2E_DESK --layout" "$E2E_DESK --check-layout" "$3 --layout"; do
  status=0
  # shellcheck disable=SC2086 # the program and its option, split on purpose
  timeout 10 $program "$E2E_DIR/fifo.toml" < /dev/null > /dev/null 2> "$E2E_DIR/fifo.err" ||
    status=$?
  [ "$status" = 2 ] || e2e_fail "$program with a FIFO ended with $status, not 2"
  grep -q ": $E2E_DIR/fifo.toml: cannot read the layout file: it is a FIFO, not a regular file$" \
    "$E2E_DIR/fifo.err" || e2e_fail "$program with a FIFO said: $(cat "$E2E_DIR/fifo.err")"
done

# --check-layout needs no terminal: standard input and output are files here.
"$E2E_DESK" --check-layout "$LAYOUTS/talheim.toml" < /dev/null > "$E2E_DIR/check.out" ||
  e2e_fail "--check-layout of talheim.toml ended with $?"
sed -n 4p "$E2E_DIR/check.out" | grep -q "^ 2   Bahnhof Talheim" ||
  e2e_fail "the check shows no numbered station picture: $(head -4 "$E2E_DIR/check.out")"
grep -qx "  5  three-way           accessories 31 and 32" "$E2E_DIR/check.out" ||
  e2e_fail "the check's legend lacks the three-way turnout"

# A faulty file: every error on standard error, status 2, and nothing on the line, although
# the interface is named. The terminal check would refuse a standard input that is no
# terminal, so the layout's errors coming first show that they are found before it.
e2e_start_line
sed -e 's/^address = 21$/address = 300/' -e 's/^Q = 3$/q = 81/' "$LAYOUTS/talheim.toml" \
  > "$E2E_DIR/bad.toml"
status=0
"$E2E_DESK" --layout "$E2E_DIR/bad.toml" --interface "$E2E_LINE" < /dev/null \
  > /dev/null 2> "$E2E_DIR/bad.err" || status=$?
[ "$status" = 2 ] || e2e_fail "a faulty layout ended with $status, not 2"
cat > "$E2E_DIR/bad.expected" << EXPECTED
stellpult: $E2E_DIR/bad.toml:47:11: address 300 is out of range; allowed is an accessory address 1 to 256
stellpult: $E2E_DIR/bad.toml:114:5: q 81 is out of range; allowed is a locomotive address 1 to 80
EXPECTED
diff "$E2E_DIR/bad.expected" "$E2E_DIR/bad.err" > "$E2E_DIR/bad.diff" ||
  e2e_fail "unexpected errors: $(cat "$E2E_DIR/bad.diff")"
[ -z "$(e2e_line_bytes)" ] || e2e_fail "a faulty layout sent $(e2e_line_bytes)"
e2e_stop_line

# The position, speed and function commands on the line, without the switch-offs (a lone 32)
# that the tick puts in between at times of its own.
commands() {
  e2e_line_bytes | awk '{
    out = ""
    for (i = 1; i <= NF; i++) {
      if ($i == 32) continue
      if ($i == 96 || $i == 97) { out = out " " $i; continue }
      out = out " " $i " " $(i + 1); i++
    }
    print substr(out, 2)
  }'
}
commands_are() { [ "$(commands)" = "$1" ]; }
colours_are() { [ "$(e2e_colours "$1" "$2")" = "$3" ]; }

e2e_start_line
e2e_start_desk --layout "$LAYOUTS/talheim.toml" --interface "$E2E_LINE"
e2e_wait_until "GO twice on the line" commands_are "96 96 96 96"
e2e_wait_until "the Talheim picture" e2e_text_is 2 4 " Bahnhof Talheim"
e2e_text_is 15 66 " 3 " || e2e_fail "locomotive 3 (key Q) is not selected"

sent="96 96 96 96"
e2e_send_keys 5
sent="$sent 34 32 34 31"
e2e_wait_until "three-way turnout 5 straight" commands_are "$sent"
e2e_send_keys 0 7 9
sent="$sent 33 11 33 12 33 21 34 31 33 32 34 22 33 41 34 41"
e2e_wait_until "route 9 set, keys 0 and 7 doing nothing" commands_are "$sent"
e2e_wait_until "route key 9 highlighted" colours_are 8 27 "2 0"
e2e_send_keys w X r X T X
sent="$sent 1 7 1 64 2 64"
e2e_wait_until "locomotives 7 and 64 faster, T selecting nothing" commands_are "$sent"
e2e_send_keys D H
sent="$sent 66 60"
e2e_wait_until "F3 of decoder 60" commands_are "$sent"

e2e_send_keys F10
e2e_wait_until "the desk to end" e2e_has_ended
commands_are "$sent 97 97" || e2e_fail "unexpected line bytes after F10: $(e2e_line_bytes)"
echo "PASS: layout files"
