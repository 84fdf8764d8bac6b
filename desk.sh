#!/usr/bin/env bash
# Builds the desk and starts it in this terminal; arguments go to stellpult (see --help).
set -euo pipefail
cd "$(dirname "$0")"
scripts/ensure-packages.sh
# The build prints nothing; without a word the screen would stay blank for a while.
[ -x build/stellpult ] || echo "Building the desk for the first time, this takes a minute ..." >&2
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target stellpult >/dev/null
exec build/stellpult "$@"
