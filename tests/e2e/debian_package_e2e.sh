#!/usr/bin/env bash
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
[ -s "$root/usr/share/man/man1/stellpult.1" ] || e2e_fail "the man page is not installed"
if command -v man > /dev/null; then
  MANWIDTH=80 man -l "$root/usr/share/man/man1/stellpult.1" 2> /dev/null | grep -q "EXIT STATUS" ||
    e2e_fail "the man page does not render"
fi
echo "PASS: the Debian package installs and $version runs from it"
