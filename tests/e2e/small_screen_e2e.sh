#!/usr/bin/env bash
# A panel whose screen is smaller than the terminal's 1024 x 768 (here 1280 x 720): the terminal refuses it
# with a box that names the size, the journal line says the same, and it ends with status 4 once the box is
# acknowledged (the service does not restart it for that status).
source "$(dirname "$0")/e2e_common.sh"

start_plant
start_scale 18.4
start_terminal
shot 01-refusal
# The box stands centred on the dark backdrop: its light ground in the middle, the backdrop at the corners.
[ "$(pixel 640 360)" = "244,244,244" ] || [ "$(pixel 640 330)" = "244,244,244" ] || fail "no box in the middle"
for corner in "3 3" "1276 716" "3 360" "1276 360"; do
  [ "$(pixel $corner)" = "24,26,32" ] || fail "the box is not centred on the full-screen backdrop (at $corner)"
done
grep -q "the screen is 1280 x 720, smaller than the terminal's 1024 x 768" "$work/rollterm.log" \
  || fail "the log does not say why the panel is refused"
xdotool key Return; sleep 1
status=0
wait "$terminal_pid" || status=$?
[ "$status" -eq 4 ] || fail "the refused terminal ended with $status"
echo "1 passed, 0 failed"
