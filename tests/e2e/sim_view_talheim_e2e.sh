#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The simulator's live view shows a station from a layout file, layouts/talheim.toml given to
# both programs, as the desk draws it: after the start and after each of the keys 0 to 9 rows 2
# to 11 of both agree cell for cell (sim_view_lib.sh).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1
e2e_init "$@"
source "$E2E_LIB/sim_view_lib.sh"

sim_view_station talheim
echo "PASS: the simulator's diagram agrees with the desk's after every key of layouts/talheim.toml"
