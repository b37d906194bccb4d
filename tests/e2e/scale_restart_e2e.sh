#!/usr/bin/env bash
# End to end: the scale goes away during a shift and comes back. The terminal takes the last weight off the
# roll panel (a save asks for the weight and stores nothing), tries the port again by itself and, once the
# scale is back at its port, saves the roll with the new weight. No restart of the terminal.
source "$(dirname "$0")/e2e_common.sh"

start_plant
start_scale 18.4
scale_pid=${pids[-1]}
start_terminal
shot 01-start-connected

# The scale is switched off (the simulator ends, its pseudo-terminal goes away).
kill "$scale_pid"
wait "$scale_pid" 2>/dev/null || true
for _ in $(seq 50); do grep -q "rollterm.scale: scale not connected" "$work/rollterm.log" && break; sleep 0.1; done
grep -q "rollterm.scale: scale not connected" "$work/rollterm.log" || fail "the lost scale is not in the log"
shot 02-start-not-connected

rolls_before=$(sql "SELECT COUNT(*) FROM MK_DAYMAKE")
tap_on "BTN_S(1)"
tap_on "BTN_HO(1)"
tap_on "BTNORD(1)" 1.5
shot 03-entry-without-weight
tap_on BTNSAVE 1.0
shot 04-weight-message
[ "$(sql "SELECT COUNT(*) FROM MK_DAYMAKE")" -eq "$rolls_before" ] || fail "a roll was saved without a scale"
xdotool key Return   # closes the weight message; the entry stays open
sleep 0.7

# The scale is switched on again: a new pseudo-terminal at the same port path, another weight.
start_scale 21.7
for _ in $(seq 60); do [ "$(grep -c "rollterm.scale: scale connected" "$work/rollterm.log")" -ge 2 ] && break; sleep 0.1; done
[ "$(grep -c "rollterm.scale: scale connected" "$work/rollterm.log")" -ge 2 ] || fail "the scale was not picked up again"
sleep 1.5   # the scale sends twice a second
shot 05-entry-new-weight

last_rowid=$(sql "SELECT IFNULL(MAX(rowid), 0) FROM MK_DAYMAKE")
tap_on BTNSAVE 1.0
sleep 4   # the label window stays three seconds
shot 06-after-save
IFS='|' read -r roll real_kg <<< "$(sql "SELECT ROLL_NUM, REAL_KG FROM MK_DAYMAKE WHERE rowid > $last_rowid")"
[ -n "$roll" ] || fail "the roll was not saved after the scale came back"
[ "$real_kg" = "21.7" ] || fail "scale weight stored as $real_kg, expected the new 21.7"
grep -q "rollterm.terminal: roll saved: $roll" "$work/rollterm.log" || fail "the saved roll is not in the log"
kill -0 "$terminal_pid" || fail "the terminal ended"
echo "scale lost and back; roll $roll saved with $real_kg kg"
echo "1 passed, 0 failed"
