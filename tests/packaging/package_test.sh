#!/usr/bin/env bash
# The Debian packages as an installer gets them: built from the build tree with cpack, checked by lintian (no
# error, no warning), their files in place, the kiosk unit accepted by systemd-analyze, and the installed
# programs' rollterm --check run against a prepared terminal (the installation-check tests, pointed at the
# package's programs). As root, on a machine without rollterm installed (CI), the packages are also installed
# with dpkg for real: the rollterm user and its groups, /etc/rollterm for that group only, registry.ini a
# configuration file, the unit verified in place, rollterm --check giving the same lines as root and as
# rollterm and changing nothing; then purged, leaving no file and no link of the package.
#   package_test.sh BUILD_DIR APP_TESTS
set -euo pipefail
build=$1
app_tests=$2
work=$(mktemp -d)
installed_here=0
cleanup() {
  [ -n "${scale_pid:-}" ] && kill "$scale_pid" 2>/dev/null
  if [ "$installed_here" = 1 ]; then dpkg --purge rollterm-demo rollterm > "$work/purge.log" 2>&1 || cat "$work/purge.log"; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# cpack installs the build tree into its own staging folder; the package lands in $work.
(cd "$build" && cpack -G DEB -B "$work/cpack" > "$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/cpack/rollterm_*.deb)
demo_deb=$(ls "$work"/cpack/rollterm-demo_*.deb)
echo "packages: $(basename "$deb") $(basename "$demo_deb")"

for d in "$deb" "$demo_deb"; do
  lintian --fail-on error,warning --pedantic "$d" 2>&1 | grep -v "root privileges is not recommended" || true
  lintian --fail-on error,warning "$d" > /dev/null 2>&1 || fail "lintian reports errors or warnings for $d"
done

root="$work/root"
dpkg-deb -x "$deb" "$root"
for f in usr/bin/rollterm usr/bin/rollterm-siteconf \
         usr/libexec/rollterm/rollterm-kiosk usr/lib/systemd/system/rollterm.service \
         etc/rollterm/registry.ini usr/share/rollterm/sql/sqlite/plant_schema.sql \
         usr/share/rollterm/sql/mssql/plant_schema.sql usr/share/man/man1/rollterm.1.gz \
         usr/share/man/man1/rollterm-siteconf.1.gz usr/share/man/man5/rollterm-settings.5.gz \
         usr/share/man/man8/rollterm-kiosk.8.gz usr/share/doc/rollterm/copyright; do
  [ -e "$root/$f" ] || fail "$f is not in the package"
done
# The demo tools have a package of their own: a production panel goes without them.
demo_files=$(dpkg-deb -c "$demo_deb")
for f in usr/bin/rollterm-scalesim usr/bin/rollterm-demo-plant; do
  [ ! -e "$root/$f" ] || fail "$f is in the terminal's package"
  grep -q " \./$f\$" <<< "$demo_files" || fail "$f is not in the demo package"
done
dpkg-deb -e "$deb" "$work/control"
grep -qx /etc/rollterm/registry.ini "$work/control/conffiles" || fail "registry.ini is no configuration file"
zcat "$root/usr/share/man/man5/rollterm-settings.5.gz" | grep -q '^\.B DB_STATEMENT_TIMEOUT' \
  || fail "the settings man page does not explain every setting"
zcat "$root/usr/share/man/man1/rollterm.1.gz" | grep -q 'EXIT STATUS' || fail "rollterm(1) has no exit status"
dpkg-deb -x "$demo_deb" "$root"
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
  dpkg -i "$deb" "$demo_deb" > "$work/install.log" 2>&1 || { cat "$work/install.log"; fail "dpkg -i"; }
  id rollterm | grep -q '(dialout)' || fail "rollterm is not in the dialout group"
  id rollterm | grep -q '(lp)' || fail "rollterm is not in the lp group"
  [ "$(stat -c '%U:%G %a' /etc/rollterm)" = "root:rollterm 2750" ] \
    || fail "/etc/rollterm is $(stat -c '%U:%G %a' /etc/rollterm)"
  [ "$(stat -c '%U:%G %a' /etc/rollterm/registry.ini)" = "root:rollterm 640" ] \
    || fail "/etc/rollterm/registry.ini is $(stat -c '%U:%G %a' /etc/rollterm/registry.ini)"
  [ "$(stat -c '%U' /var/lib/rollterm)" = rollterm ] || fail "/var/lib/rollterm is not the terminal's"
  systemd-analyze verify /usr/lib/systemd/system/rollterm.service || fail "systemd-analyze verify (installed)"
  rollterm --version | grep -q '^rollterm ' || fail "the installed rollterm has no --version"

  # The panel as IT sets it up: the site file (which registers the reporting data source), a plant, a scale
  # the service's user may open, label files; then the check as root and as rollterm.
  echo "pw-SECRET" | rollterm-siteconf write --server localhost --user knit --database KNITDEMO
  grep -q '^\[VQCONF_VIZA\]' /etc/odbc.ini || fail "writing the site did not register the data source"
  runuser -u rollterm -- rollterm-demo-plant --database /var/lib/rollterm/plant.db --seed 7 > /dev/null
  panel=$(mktemp -d /tmp/rollterm-panel.XXXXXX)
  chown rollterm "$panel"
  runuser -u rollterm -- rollterm-scalesim --link "$panel/scale" --interval 200 --weight 18.4 < /dev/null \
    > "$work/scalesim.log" 2>&1 &
  scale_pid=$!
  for _ in $(seq 50); do [ -e "$panel/scale" ] && break; sleep 0.1; done
  sed -i -e 's|^DB_DRIVER=.*|DB_DRIVER=sqlite|' -e 's|^;DB_FILE=.*|DB_FILE=/var/lib/rollterm/plant.db|' \
      -e "s|^SCALE_DEVICE=.*|SCALE_DEVICE=$panel/scale|" -e 's|^PRINTER=.*|PRINTER=file:/var/lib/rollterm/labels|' \
      -e 's|^REGISTER_DSN=.*|REGISTER_DSN=0|' /etc/rollterm/registry.ini
  listing() { find /etc/rollterm /var/lib/rollterm "$panel" -printf '%p %u:%g %m %s\n' | sort; }
  listing > "$work/before"
  rollterm --check > "$work/check-root" 2>&1 || true
  runuser -u rollterm -- rollterm --check > "$work/check-rollterm" 2>&1 || true
  listing > "$work/after"
  echo "--- rollterm --check as root:"; cat "$work/check-root"
  diff "$work/check-root" "$work/check-rollterm" || fail "--check as root and as rollterm differ"
  diff "$work/before" "$work/after" || fail "--check changed the installation"
  grep -q '^OK    user: checked with the rights of rollterm' "$work/check-root" || fail "--check did not take rollterm's rights"
  ! grep -q '^FAIL' "$work/check-root" || fail "--check of the prepared panel has failing lines"
  ! grep -q 'pw-SECRET' "$work/check-root" || fail "--check shows the password"
  # A value that cannot be meant is named.
  sed -i 's|^PRINTER=.*|PRINTER=file:/var/lib/rollterm/labels ; label files|' /etc/rollterm/registry.ini
  rollterm --check > "$work/check-bad" 2>&1 && fail "--check accepts a printer with a note after it"
  grep '^FAIL  settings: PRINTER' "$work/check-bad" || fail "--check does not name the printer's value"
  [ ! -e "/var/lib/rollterm/labels ; label files" ] || fail "--check made a folder of the bad value"
  sed -i 's|^PRINTER=.*|PRINTER=file:/var/lib/rollterm/labels|' /etc/rollterm/registry.ini

  # The panel's shape: the unit's wrapper, the user rollterm, cage (ROLLTERM_SHOTS keeps the screenshots).
  bash "$(dirname "$0")/panel_cage_e2e.sh" "${ROLLTERM_SHOTS:-$work/shots}" || fail "the terminal under cage"
  kill "$scale_pid"; wait "$scale_pid" 2>/dev/null || true; scale_pid=
  rm -rf "$panel"

  # The unit enabled the way IT does; purging takes away every file and link of the packages.
  systemctl enable rollterm.service > /dev/null 2>&1 || true
  dpkg --purge rollterm-demo rollterm > "$work/purge.log" 2>&1 || { cat "$work/purge.log"; fail "dpkg --purge"; }
  installed_here=0
  # (Serial port lock files in /run/lock belong to the test's simulated scale, not to the packages.)
  rm -f /run/lock/LCK.._tmp_rollterm-panel.*
  left=$(find /etc /usr /var/lib /run -xdev \( -name '*rollterm*' -o -lname '*rollterm*' \) -not -path '/run/lock/*' \
         2>/dev/null | grep -v '^/var/lib/dpkg/info' || true)
  echo "--- left after purge (find): ${left:-nothing}"
  echo "--- dpkg -S rollterm: $(dpkg -S rollterm 2>&1 | head -3)"
  [ -z "$left" ] || fail "purge left: $left"
  ! grep -q '^\[VQCONF_VIZA\]' /etc/odbc.ini 2>/dev/null || fail "purge left the data source VQCONF_VIZA"
  echo "installed with dpkg, checked and purged"
else
  echo "not installed for real (not root, or rollterm is installed on this machine already)"
fi
echo "package test passed"
