#!/usr/bin/env bash
# End to end over the production path with a slow server: the real terminal reaches the TDS test server
# through the link relay, which holds the save's requests for five seconds. Half a second into the wait the
# screen shows the waiting cover (what the terminal waits for, the seconds left); the save button and a
# machine button tapped during the wait do nothing; when the server answers, exactly one roll is stored, its
# label printed, and the terminal is back on the start panel.
# ROLLTERM_COVER_SHOT names a file that receives the screenshot taken 0.5 s into the wait.
ROLLTERM_E2E_DB=freetds
source "$(dirname "$0")/e2e_common.sh"

relay_bin=${ROLLTERM_LINK_RELAY:?the link relay program}

start_plant
# The relay between the terminal and the server: the terminal's data source names the relay's port.
mkfifo "$work/relay.in"
"$relay_bin" --target "$tds_port" < "$work/relay.in" > "$work/relay.out" 2> "$work/relay.log" &
pids+=($!)
exec 4> "$work/relay.in"
for _ in $(seq 50); do [ -s "$work/relay.out" ] && break; sleep 0.1; done
relay_port=$(head -1 "$work/relay.out")
[ -n "$relay_port" ] || fail "the link relay did not start"
sed -i "s/^DB_PORT=.*/DB_PORT=$relay_port/" "$work/registry.ini"
tds_port=$relay_port
relay() { echo "$1" >&4; }

start_scale 18.4
start_terminal
start_colour=$(pixel $(at SP1))
tap_on "BTN_S(1)"
tap_on "BTN_HO(1)"
tap_on "BTNORD(1)" 2.0   # the scale sends twice a second
[ "$(pixel $(at SP1))" != "$start_colour" ] || fail "the roll panel did not open"
rolls_before=$(sql "SELECT COUNT(*) FROM MK_DAYMAKE")
# A spot of the roll panel away from the cover's message box, to see the cover dim it.
spot=$(on_screen 60 130)
entry_colour=$(pixel $spot)

relay "hold up"
sleep 0.3
tap_on BTNSAVE 0
sleep 0.5
shot cover-0.5s
[ -z "${ROLLTERM_COVER_SHOT:-}" ] || cp "$shots/cover-0.5s.png" "$ROLLTERM_COVER_SHOT"
cover_colour=$(pixel $spot)
tap_on BTNSAVE 0.3
tap_on "BTN_HO(1)" 0.3
sleep 3.3
relay "pass up"
sleep 5   # the answer, then the label window's three seconds
shot after-wait

rolls_after=$(sql "SELECT COUNT(*) FROM MK_DAYMAKE")
[ "$rolls_after" -eq $((rolls_before + 1)) ] || fail "expected exactly one new roll, have $rolls_before -> $rolls_after"
[ "$(ls "$work/labels/"*.png 2>/dev/null | wc -l)" -eq 1 ] || fail "expected exactly one label"
[ "$(pixel $(at SP1))" = "$start_colour" ] || fail "the terminal is not back on the start panel (a tap ran after the wait?)"
[ "$cover_colour" != "$entry_colour" ] || fail "no cover dimmed the screen during the wait"
grep -q "roll saved" "$work/rollterm.log" || fail "the log has no saved roll"
kill -0 "$terminal_pid" || fail "the terminal ended"
echo "1 passed, 0 failed"
