#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the desk needs to build and run, when they are missing; with
# --tests also those that only the full test run needs.
set -euo pipefail

packages=(cmake make g++ libncurses-dev libtomlplusplus-dev zlib1g-dev tmux perl procps)
if [ "${1:-}" = --tests ]; then
  # libgtest-dev: the unit tests. dpkg-dev: dpkg-shlibdeps works out the Debian package's
  # dependencies; lintian checks the package. clang-14 and libfuzzer-14-dev build the fuzz
  # targets and the sanitizer build, the two versions matching; llvm-14 has the symbolizer that
  # names the lines in a sanitizer report. jq reads the desk's trace in its end-to-end tests;
  # python3 runs tools/check_doc_names.py on the map of the code; screen shows the desk's
  # picture inside GNU screen in an end-to-end test.
  packages+=(libgtest-dev dpkg-dev lintian clang-14 libfuzzer-14-dev llvm-14 jq python3 screen)
fi
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
else
  echo "Missing Debian packages: ${missing[*]}" >&2
  echo "Install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
