#!/usr/bin/env bash
# Builds the desk and starts it in this terminal; arguments go to stellpult (see --help).
set -euo pipefail
cd "$(dirname "$0")"
scripts/ensure-packages.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target stellpult >/dev/null
exec build/stellpult "$@"
