#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package that `cpack -G DEB` builds installs (into a scratch root, so the machine
# stays as it is) and the installed stellpult runs; its dependencies are those of the binary.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1
e2e_init "$@"

build=$(dirname "$E2E_DESK")
for tool in cpack dpkg dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" > /dev/null || { echo "SKIP: $tool is missing"; exit 77; }
done
[ -f "$build/CPackConfig.cmake" ] || { echo "SKIP: no CPack configuration in $build"; exit 77; }

(cd "$build" && cpack -G DEB -B "$E2E_DIR/package" > "$E2E_DIR/cpack.log" 2>&1) ||
  e2e_fail "cpack failed: $(cat "$E2E_DIR/cpack.log")"
deb=$(ls "$E2E_DIR"/package/stellpult_*.deb)
dpkg-deb -f "$deb" Depends | grep -q libncursesw6 || e2e_fail "the package does not depend on ncursesw"

root="$E2E_DIR/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
# The scratch root has no packages of its own: its dependencies are this machine's.
dpkg --root="$root" --force-not-root --force-depends --force-script-chrootless \
  --log=/dev/null -i "$deb" > "$E2E_DIR/dpkg.log" 2>&1 ||
  e2e_fail "dpkg could not install the package: $(cat "$E2E_DIR/dpkg.log")"
for dependency in $(dpkg-deb -f "$deb" Depends | sed 's/ *([^)]*)//g; s/,/ /g'); do
  dpkg-query -W -f='${Status}' "$dependency" 2> /dev/null | grep -q "install ok installed" ||
    e2e_fail "dependency $dependency is not installed here"
done

version=$("$root/usr/bin/stellpult" --version) || e2e_fail "the installed stellpult does not run"
[[ "$version" == "stellpult "* ]] || e2e_fail "stellpult --version says: $version"

# What a user reads first: the help, in English (plain ASCII; the German is the desk's screen).
for program in stellpult stellpult-sim; do
  help=$("$root/usr/bin/$program" --help) || e2e_fail "$program --help failed"
  [[ "$help" == "usage: $program "* ]] || e2e_fail "$program --help begins: ${help%%$'\n'*}"
  LC_ALL=C grep -q '[^ -~]' <<< "$help" && e2e_fail "$program --help is not plain English: $help"
  [ "$("$root/usr/bin/$program" -h)" = "$help" ] || e2e_fail "$program -h is not --help"
done

doc="$root/usr/share/doc/stellpult"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  "$doc/copyright" || e2e_fail "no machine-readable copyright file"
grep -q '^License: GPL-3+' "$doc/copyright" || e2e_fail "the copyright file names no GPL-3+"
gzip -dc "$doc/changelog.gz" | head -1 | grep -q "^stellpult (${version#stellpult })" ||
  e2e_fail "the changelog does not begin with this version"
for page in stellpult stellpult-sim; do
  file="$root/usr/share/man/man1/$page.1.gz"
  gzip -t "$file" 2> /dev/null || e2e_fail "no compressed man page $page.1.gz"
  other=stellpult-sim
  [ "$page" = stellpult-sim ] && other=stellpult
  if command -v man > /dev/null; then
    text=$(MANWIDTH=80 man -l "$file" 2> /dev/null) || e2e_fail "man cannot render $page.1.gz"
    for heading in "EXIT STATUS" COPYRIGHT "SEE ALSO"; do
      grep -q "^$heading" <<< "$text" || e2e_fail "$page(1) has no $heading"
    done
    grep -q "GPL-3.0-or-later" <<< "$text" || e2e_fail "$page(1) names no licence"
    sed -n '/^SEE ALSO/,$p' <<< "$text" | grep -q "$other(1)" || e2e_fail "$page(1) does not point to $other(1)"
  fi
done

# Installed-Size as dpkg counts it: each file in KiB rounded up, 1 for every other entry.
kib=0
while IFS= read -r path; do
  entry="$root${path#/.}"
  if [ -d "$entry" ] && [ ! -L "$entry" ]; then
    kib=$((kib + 1))
  else
    kib=$((kib + ($(stat -c %s "$entry") + 1023) / 1024))
  fi
done < <(dpkg --root="$root" -L stellpult)
declared=$(dpkg-deb -f "$deb" Installed-Size)
[ "$declared" = "$kib" ] || e2e_fail "Installed-Size is $declared, the installed files take $kib"

if command -v lintian > /dev/null; then
  lintian --fail-on error "$deb" > "$E2E_DIR/lintian.log" 2>&1 ||
    e2e_fail "lintian finds errors: $(cat "$E2E_DIR/lintian.log")"
  lintian_note="lintian finds no error"
else
  lintian_note="lintian is not installed (Debian package lintian): not checked"
fi
echo "PASS: the Debian package installs, $version runs from it; $lintian_note"
