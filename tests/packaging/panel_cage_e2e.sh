#!/usr/bin/env bash
# The installed terminal in the panel's own shape: started as the service's user rollterm by the unit's
# wrapper under the cage kiosk compositor (Wayland), cage on its X11 backend inside a virtual screen so that
# screenshots can be taken and taps injected. The operator's road to a saved roll, a correction with its
# done box (centred on the terminal, not stretched over the screen) and the start-up failure box.
# Run by package_test.sh as root while the packages are installed and /etc/rollterm is prepared:
#   panel_cage_e2e.sh SHOTS_DIR
set -euo pipefail
shots=$1
mkdir -p "$shots"
work=$(mktemp -d /tmp/rollterm-cage.XXXXXX)
chmod 755 "$work"
pids=()
# The processes started under a process, children first (the wrapper, cage, the terminal).
descendants() {
  local c
  for c in $(ps -o pid= --ppid "$1"); do descendants "$c"; echo "$c"; done
}
# The terminal started by the kiosk wrapper (the only one this script started).
terminal_of_kiosk() {
  local p
  for p in $(descendants "$kiosk_pid"); do
    if [ "$(cat /proc/$p/comm 2>/dev/null)" = rollterm ]; then echo "$p"; fi
  done
}
cleanup() {
  if [ -n "${kiosk_pid:-}" ]; then
    for p in $(descendants "$kiosk_pid"); do kill "$p" 2>/dev/null || true; done
    kill "$kiosk_pid" 2>/dev/null || true
  fi
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL (cage): $*" >&2; ls "$shots" >&2; exit 1; }
sql() { sqlite3 /var/lib/rollterm/plant.db "$1"; }

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3> "$work/display" > "$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=:$(head -1 "$work/display")

# The unit's runtime folder and environment, for the user rollterm.
runtime="$work/run"
mkdir -m 700 "$runtime" && chown rollterm:rollterm "$runtime"
start_kiosk() {
  runuser -u rollterm -- env -i PATH=/usr/bin:/bin DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$runtime" \
    RUNTIME_DIRECTORY="$runtime" QT_QPA_PLATFORM=wayland XDG_SESSION_TYPE=wayland \
    WLR_BACKENDS=x11 WLR_RENDERER=pixman WLR_X11_OUTPUTS=1 \
    /usr/libexec/rollterm/rollterm-kiosk --config-dir /etc/rollterm --lock-dir "$runtime" \
    > "$work/kiosk.log" 2>&1 &
  kiosk_pid=$!
  sleep "${1:-4}"
}
stop_kiosk() {
  local t
  t=$(terminal_of_kiosk)
  [ -n "$t" ] && kill -TERM $t
  wait "$kiosk_pid" 2>/dev/null || true
  kiosk_pid=
}

shot() { import -window root "$shots/$1.png"; }
pixel() {
  import -window root "$work/probe.png"
  convert "$work/probe.png" -format "%[fx:int(255*p{$1,$2}.r)],%[fx:int(255*p{$1,$2}.g)],%[fx:int(255*p{$1,$2}.b)]" info:
}
rollterm --dump-geometry > "$work/geometry"
at() { awk -v n="$1" '$1 == n { print int($2 + $4 / 2), int($3 + $5 / 2); f = 1 } END { exit !f }' "$work/geometry"; }
tap_on() { local xy; xy=$(at "$1") || fail "no element $1"; xdotool mousemove ${xy% *} ${xy#* } click 1; sleep "${2:-0.8}"; }

# A box stands centred on the terminal: its own light ground in the middle of the screen, the terminal (not
# the box) at the screen's corners and edges.
box_ground="244,244,244"
expect_centred_box() {  # what
  local mid corner
  mid=$(pixel 512 384); corner=$(pixel 3 3)
  local left; left=$(pixel 3 384)
  [ "$mid" = "$box_ground" ] || [ "$(pixel 512 330)" = "$box_ground" ] || fail "$1: no box in the middle of the screen"
  [ "$corner" != "$box_ground" ] && [ "$left" != "$box_ground" ] || fail "$1: the box is stretched over the screen"
}

# 1. The operator's road.
start_kiosk 5
shot cage-01-start
t=$(terminal_of_kiosk)
[ -n "$t" ] && [ "$(stat -c %U /proc/$t)" = rollterm ] || { cat "$work/kiosk.log"; fail "the terminal does not run as rollterm"; }
# The check, run while the service's terminal holds the scale, names the terminal as the port's holder.
rollterm --check > "$work/check-running" 2>&1 || true
grep -q "^FAIL  scale: .* is held by .*[0-9] (rollterm)" "$work/check-running" \
  || { cat "$work/check-running"; fail "--check does not name the running terminal as the scale's holder"; }
rowid0=$(sql "SELECT IFNULL(MAX(rowid), 0) FROM MK_DAYMAKE")
tap_on "BTN_S(1)"
tap_on "BTN_HO(1)"
shot cage-02-board
tap_on "BTNORD(1)" 2.0
shot cage-03-entry
tap_on BTNSAVE 5.0
shot cage-04-saved
roll=$(sql "SELECT ROLL_NUM FROM MK_DAYMAKE WHERE rowid > $rowid0")
[ -n "$roll" ] || fail "no roll was saved"
echo "cage: roll $roll saved"

# 2. A correction: the question, then "Update complete", both centred on the terminal.
tap_on "BTN_S(1)"
tap_on "BTN_HO(1)"
tap_on BTNSNOW 1.0
shot cage-05-list
x0=$(awk '$1 == "SS1" { print $2 + 84, $3 + 79 }' "$work/geometry")
xdotool mousemove ${x0% *} ${x0#* } click 1; sleep 1.0
shot cage-06-roll-opened
tap_on BTNMOD 1.0
shot cage-07-update-question
expect_centred_box "the correction question"
xdotool key Tab space; sleep 1.0
shot cage-08-update-done
expect_centred_box "the box \"Update complete\""
xdotool key Return; sleep 0.8
stop_kiosk

# 3. The start-up failure box: no site file.
mv /etc/rollterm/VQCONF_VIZA.DAT "$work/site.kept"
start_kiosk 4
shot cage-09-startup-failure
expect_centred_box "the start-up failure box"
xdotool key Return; sleep 1.5
mv "$work/site.kept" /etc/rollterm/VQCONF_VIZA.DAT
[ -z "$(terminal_of_kiosk)" ] || fail "the terminal runs on after its start-up failure"
status=0
wait "$kiosk_pid" 2>/dev/null || status=$?
kiosk_pid=
[ "$status" -ne 0 ] || fail "the wrapper ended with 0 after a failed start"
echo "cage: road, correction and start-up failure seen (screenshots in $shots)"
