#!/usr/bin/env bash
# End to end: the real terminal on the demo plant with the simulated scale. Section -> machine -> order ->
# the scale's weight arrives -> save; the roll is in the database, its label file scans back to the roll
# number, and the terminal stands on the start panel again.
source "$(dirname "$0")/e2e_common.sh"

start_plant
start_scale 18.4
start_terminal
shot 01-start
start_colour=$(pixel $PANEL_X $PANEL_Y)

tap $SECTION1_X $SECTION1_Y
shot 02-section
tap $MACHINE1_X $MACHINE1_Y
shot 03-board
tap $ORDER1_X $ORDER1_Y 2.0   # the scale sends twice a second
shot 04-entry
entry_colour=$(pixel $PANEL_X $PANEL_Y)
[ "$entry_colour" != "$start_colour" ] || fail "the roll panel did not open"

rolls_before=$(sql "SELECT COUNT(*) FROM MK_DAYMAKE")
last_rowid=$(sql "SELECT IFNULL(MAX(rowid), 0) FROM MK_DAYMAKE")
tap $SAVE_X $SAVE_Y 1.0
shot 05-printing
sleep 4   # the label window stays three seconds
shot 06-after-save

rolls_after=$(sql "SELECT COUNT(*) FROM MK_DAYMAKE")
[ "$rolls_after" -eq $((rolls_before + 1)) ] || fail "expected one new roll, have $rolls_before -> $rolls_after"
IFS='|' read -r roll real_kg <<< "$(sql "SELECT ROLL_NUM, REAL_KG FROM MK_DAYMAKE WHERE rowid > $last_rowid")"
[ "$real_kg" = "18.4" ] || fail "scale weight stored as $real_kg"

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

[ "$(pixel $PANEL_X $PANEL_Y)" = "$start_colour" ] || fail "the terminal is not back on the start panel"
kill -0 "$terminal_pid" || fail "the terminal ended"
echo "roll $roll saved, label $(basename "$label") reads back"
echo "1 passed, 0 failed"
