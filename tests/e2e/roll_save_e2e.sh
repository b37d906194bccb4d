#!/usr/bin/env bash
# End to end: the real terminal on the demo plant with the simulated scale. Section -> machine -> order ->
# the roll counter typed on the keypad -> the scale's weight arrives -> save; the roll is in the database, its label file scans back to the roll
# number, and the terminal stands on the start panel again.
source "$(dirname "$0")/e2e_common.sh"

start_plant
start_scale 18.4
start_terminal
shot 01-start
start_colour=$(pixel $(at SP1))
# The whole design is on the screen: the keypad strip's bottom corners are the strip's own dark grey, not cut
# off; where the output is wider or taller than 4:3 the bars beside it are the terminal's background.
keypad_grey="64,64,64"
[ "$(pixel $(on_screen 7 758))" = "$keypad_grey" ] || fail "the keypad's bottom left corner is not on the screen"
[ "$(pixel $(on_screen 1015 758))" = "$keypad_grey" ] || fail "the keypad's bottom right corner is not on the screen"

tap_on "BTN_S(1)"
shot 02-section
tap_on "BTN_HO(1)"
shot 03-board
tap_on "BTNORD(1)" 2.0   # the scale sends twice a second
shot 04-entry
entry_colour=$(pixel $(at SP1))
[ "$entry_colour" != "$start_colour" ] || fail "the roll panel did not open"

# The roll counter typed on the touch keypad: a tap on the field clears it, then "1", "0".
tap_on SPROLL_COUNT 0.4
type_keys 10
shot 04b-counter-typed

rolls_before=$(sql "SELECT COUNT(*) FROM MK_DAYMAKE")
last_rowid=$(sql "SELECT IFNULL(MAX(rowid), 0) FROM MK_DAYMAKE")
tap_on BTNSAVE 1.0
shot 05-printing
sleep 4   # the label window stays three seconds
shot 06-after-save

rolls_after=$(sql "SELECT COUNT(*) FROM MK_DAYMAKE")
[ "$rolls_after" -eq $((rolls_before + 1)) ] || fail "expected one new roll, have $rolls_before -> $rolls_after"
IFS='|' read -r roll real_kg count <<< "$(sql "SELECT ROLL_NUM, REAL_KG, THIS_COUNT FROM MK_DAYMAKE WHERE rowid > $last_rowid")"
[ "$real_kg" = "18.4" ] || fail "scale weight stored as $real_kg"
[ "${count%.0}" = "10" ] || fail "the roll counter typed on the keypad is stored as '$count'"

if [ "$db_mode" = freetds ]; then
  # The lot came to the terminal through FreeTDS and went back in the insert: it must be the order's lot,
  # Korean bytes unchanged.
  lot=$(sql "SELECT LOT_NO FROM MK_DAYMAKE WHERE ROLL_NUM = '$roll'")
  [[ "$lot" == 로트* ]] || fail "the saved lot '$lot' lost its Korean name"
  [ "$(sql "SELECT COUNT(*) FROM MK_ROLL_ORDER WHERE hex(LOT_NO) = (SELECT hex(LOT_NO) FROM MK_DAYMAKE WHERE ROLL_NUM = '$roll')")" -ge 1 ] ||
    fail "the saved lot '$lot' is not byte for byte an order's lot"
  grep -q 'INSERT INTO MK_DAYMAKE' "$work/tds-record.jsonl" || fail "the TDS server saw no insert"
fi

label=$(ls "$work/labels/"*.png 2>/dev/null | head -1)
[ -n "$label" ] || fail "no label file in $work/labels"
decoded=$(zbarimg --quiet --raw "$label" | head -1)
[ "$decoded" = "$roll" ] || fail "label barcode reads '$decoded', roll is '$roll'"

[ "$(pixel $(at SP1))" = "$start_colour" ] || fail "the terminal is not back on the start panel"
kill -0 "$terminal_pid" || fail "the terminal ended"
echo "roll $roll saved, label $(basename "$label") reads back"
echo "1 passed, 0 failed"
