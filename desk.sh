#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the desk and starts it in this terminal; arguments go to stellpult (see --help).
# It stays in the caller's folder, so relative paths among the arguments mean what they say.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/scripts/ensure-packages.sh"
"$top/scripts/build-desk.sh" stellpult
exec "$top/build/stellpult" "$@"
