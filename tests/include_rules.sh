#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a source file includes a header of a folder that its own folder may not include:
# includes run one way, from the desk's policies down to the event model.
set -u
src=${1:?usage: include_rules.sh SRC_DIR}

# folder: the folders its files may include, besides its own.
rules=(
  "core:"
  "station:core"
  "screen:core station"
  "link:core screen"
  "loco:core link station"
  "layout:core link screen station"
  "desk:core link loco layout screen station"
  "platform:core link"
  "sim:core link screen station platform"
)

failures=0
for rule in "${rules[@]}"; do
  folder=${rule%%:*}
  allowed=" $folder ${rule#*:} "
  [[ -d $src/$folder ]] || continue
  while IFS= read -r hit; do
    included=${hit#*#include \"}
    included=${included%%/*}
    [[ -d $src/$included ]] || continue  # not a folder of ours (a system or test header)
    if [[ $allowed != *" $included "* ]]; then
      echo "include against the folder rules: ${hit#"$src"/}" >&2
      failures=$((failures + 1))
    fi
  done < <(grep -Hn '^#include "[a-z_]*/' "$src/$folder"/*.h "$src/$folder"/*.cc 2>/dev/null)
done

if ((failures > 0)); then
  echo "FAIL: $failures include(s) run against the folder rules (docs/ARCHITECTURE.md)" >&2
  exit 1
fi
echo "PASS: every include runs the way the folder rules allow"
