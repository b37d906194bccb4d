#!/usr/bin/env bash
# End to end: a tap on the date opens the requirement log; F5 queries the demo plant's requirement data; a memo
# typed into the first fabric step is saved with F3 into MK_WS_STYLE.
source "$(dirname "$0")/e2e_common.sh"

start_plant
start_scale 18.4
start_terminal
tap_on LBLDATE1 2.0
shot 30-requirement-log
xdotool key F5; sleep 2.0
shot 31-queried
xdotool mousemove $MEMO1_X $MEMO1_Y click --repeat 2 --delay 60 1; sleep 0.5
xdotool type --delay 30 "Rush order - call Kim"; xdotool key Return; sleep 0.6
xdotool key F3; sleep 1.0
shot 32-saved
xdotool key Return; sleep 0.5      # OK on "자료를 저장하였습니다."
[ "$(sql "SELECT COUNT(*) FROM MK_WS_STYLE WHERE SOYO_MEMO = 'Rush order - call Kim'")" -eq 1 ] ||
  fail "the memo was not saved to exactly one step"
kill -0 "$terminal_pid" || fail "the terminal ended"
echo "1 passed, 0 failed"
