#!/usr/bin/env bash
# The Debian package as an installer gets it: built from the build tree with cpack, checked by lintian (no
# error, no warning), its files in place, its kiosk unit accepted by systemd-analyze, and the installed
# programs' rollterm --check run against a prepared terminal (the installation-check tests, pointed at the
# package's programs). As root, on a machine without rollterm installed (CI), the package is also installed
# with dpkg for real: the rollterm user and its groups, /etc/rollterm for that group only, the unit verified
# in place; then purged again.
#   package_test.sh BUILD_DIR APP_TESTS
set -euo pipefail
build=$1
app_tests=$2
work=$(mktemp -d)
installed_here=0
cleanup() {
  if [ "$installed_here" = 1 ]; then dpkg --purge rollterm > "$work/purge.log" 2>&1 || cat "$work/purge.log"; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# cpack installs the build tree into its own staging folder; the package lands in $work.
(cd "$build" && cpack -G DEB -B "$work/cpack" > "$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/cpack/rollterm_*.deb)
echo "package: $(basename "$deb")"

lintian --fail-on error,warning --pedantic "$deb" 2>&1 | grep -v "root privileges is not recommended" || true
lintian --fail-on error,warning "$deb" > /dev/null 2>&1 || fail "lintian reports errors or warnings"

root="$work/root"
dpkg-deb -x "$deb" "$root"
for f in usr/bin/rollterm usr/bin/rollterm-siteconf usr/bin/rollterm-scalesim usr/bin/rollterm-demo-plant \
         usr/libexec/rollterm/rollterm-kiosk usr/lib/systemd/system/rollterm.service \
         usr/share/rollterm/registry.ini usr/share/rollterm/sql/sqlite/plant_schema.sql \
         usr/share/rollterm/sql/mssql/plant_schema.sql usr/share/man/man1/rollterm.1.gz \
         usr/share/man/man1/rollterm-siteconf.1.gz usr/share/doc/rollterm/copyright; do
  [ -e "$root/$f" ] || fail "$f is not in the package"
done
depends=$(dpkg-deb -f "$deb" Depends)
for d in libqt6sql6-odbc tdsodbc unixodbc fonts-noto-cjk cage libzint libqt6widgets6; do
  [[ $depends == *"$d"* ]] || fail "the package does not depend on $d"
done
zcat "$root/usr/share/man/man1/rollterm-siteconf.1.gz" | grep -q "standard input" \
  || fail "the siteconf man page does not say where the password comes from"

# The unit as systemd reads it; its program is looked for in the unpacked tree.
sed "s|/usr/libexec/rollterm/|$root/usr/libexec/rollterm/|" "$root/usr/lib/systemd/system/rollterm.service" \
  > "$work/rollterm.service"
MANPATH="$root/usr/share/man" systemd-analyze verify "$work/rollterm.service" || fail "systemd-analyze verify"
grep -q '^Restart=always' "$work/rollterm.service" && grep -q '^RestartPreventExitStatus=0' "$work/rollterm.service" \
  || fail "the unit does not restart the terminal after a failure"

# The installed programs check a prepared terminal: all OK, then the faults named.
ROLLTERM_BIN_DIR="$root/usr/bin" "$app_tests" --gtest_filter='InstallationCheck.*' --gtest_brief=1 \
  || fail "rollterm --check of the packaged programs"

if [ "$(id -u)" = 0 ] && ! dpkg-query -W -f='${Status}' rollterm 2>/dev/null | grep -q "install ok installed"; then
  installed_here=1
  dpkg -i "$deb" > "$work/install.log" 2>&1 || { cat "$work/install.log"; fail "dpkg -i"; }
  id rollterm | grep -q '(dialout)' || fail "rollterm is not in the dialout group"
  id rollterm | grep -q '(lp)' || fail "rollterm is not in the lp group"
  [ "$(stat -c '%U:%G %a' /etc/rollterm)" = "root:rollterm 2750" ] \
    || fail "/etc/rollterm is $(stat -c '%U:%G %a' /etc/rollterm)"
  [ "$(stat -c '%U:%G %a' /etc/rollterm/registry.ini)" = "root:rollterm 640" ] \
    || fail "/etc/rollterm/registry.ini is $(stat -c '%U:%G %a' /etc/rollterm/registry.ini)"
  [ "$(stat -c '%U' /var/lib/rollterm)" = rollterm ] || fail "/var/lib/rollterm is not the terminal's"
  systemd-analyze verify /usr/lib/systemd/system/rollterm.service || fail "systemd-analyze verify (installed)"
  rollterm --version | grep -q '^rollterm ' || fail "the installed rollterm has no --version"
  dpkg --purge rollterm > "$work/purge.log" 2>&1 || { cat "$work/purge.log"; fail "dpkg --purge"; }
  installed_here=0
  [ ! -e /etc/rollterm ] || fail "/etc/rollterm is left after purge"
  echo "installed with dpkg, checked and purged"
else
  echo "not installed for real (not root, or rollterm is installed on this machine already)"
fi
echo "package test passed"
