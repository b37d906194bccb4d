#!/usr/bin/env bash
# End to end after the roll: two rolls saved, listed, one corrected through the lot picker, the other deleted,
# the first reprinted from its roll number, and a work order closed.
source "$(dirname "$0")/e2e_common.sh"

start_plant
# The terminal's address is read from the loopback interface: 127.0.0.1 may close orders.
echo "NET_INTERFACE=lo" >> "$work/registry.ini"
start_scale 18.4
start_terminal

save_roll() {
  tap_on "BTN_S(1)"
  tap_on "BTN_HO(1)"
  tap_on "BTNORD(1)" 2.0
  tap_on BTNSAVE 4.5
}
rowid0=$(sql "SELECT IFNULL(MAX(rowid), 0) FROM MK_DAYMAKE")
save_roll
save_roll
mapfile -t rolls < <(sql "SELECT ROLL_NUM FROM MK_DAYMAKE WHERE rowid > $rowid0 ORDER BY rowid")
[ "${#rolls[@]}" -eq 2 ] || fail "expected two saved rolls, have ${#rolls[@]}"
first=${rolls[0]}; second=${rolls[1]}
echo "saved $first and $second"

# The machine's current shift list: the two rolls are listed.
tap_on "BTN_S(1)"
tap_on "BTN_HO(1)"
tap_on BTNSNOW 1.0
shot 10-shift-list

# Open the first listed roll, pick another lot, save the correction (the question is answered Yes).
row_of() {  # the list row (1-based) of a roll number, in the order the list shows them
  local want=$1 n=0
  while IFS= read -r r; do n=$((n + 1)); [ "$r" = "$want" ] && { echo $n; return; }; done < <(list_rolls)
}
list_rolls() {
  sql "SELECT A.ROLL_NUM FROM MK_DAYMAKE A JOIN MK_DAYMAKE_MAIN X ON A.JOB_DATE = X.JOB_DATE AND A.MACH_CODE = X.MACH_CODE AND A.ORD_SERL = X.ORD_SERL AND A.DAY_GUBUN = X.DAY_GUBUN AND A.LOT_NO = X.LOT_NO WHERE A.JOB_DATE = (SELECT JOB_DATE FROM MK_DAYMAKE WHERE ROLL_NUM = '$first') AND A.MACH_CODE = (SELECT MACH_CODE FROM MK_DAYMAKE WHERE ROLL_NUM = '$first') AND A.DAY_GUBUN = (SELECT DAY_GUBUN FROM MK_DAYMAKE WHERE ROLL_NUM = '$first')"
}
tap_on SS1 $LIST_ROW_DX $((LIST_ROW1_DY + ($(row_of "$first") - 1) * LIST_ROW_H)) 1.0
shot 11-roll-opened
old_lot=$(sql "SELECT LOT_NO FROM MK_DAYMAKE WHERE ROLL_NUM = '$first'")
tap_on SPLOT_NO 1.0
shot 12-lot-picker
tap_on ssLot $LOT_CELL2_DX $LOT_CELL2_DY 1.0   # the second lot of the page
shot 13-lot-picked
tap_on BTNMOD 1.0
xdotool key Tab space; sleep 0.8      # Yes to the correction question (No is its default button)
shot 14-update-done
xdotool key Return; sleep 0.8         # OK on "Update complete"
new_lot=$(sql "SELECT LOT_NO FROM MK_DAYMAKE WHERE ROLL_NUM = '$first'")
[ -n "$new_lot" ] && [ "$new_lot" != "$old_lot" ] || fail "the lot of $first is still '$old_lot'"

# Delete the second roll (listed again after the correction).
tap_on "BTN_S(1)"
tap_on "BTN_HO(1)"
tap_on BTNSNOW 1.0
tap_on SS1 $LIST_ROW_DX $((LIST_ROW1_DY + ($(row_of "$second") - 1) * LIST_ROW_H)) 1.0
tap_on BTNDEL 1.0
xdotool key Return; sleep 0.8         # Enter takes the default button of the deletion question: No
[ "$(sql "SELECT COUNT(*) FROM MK_DAYMAKE WHERE ROLL_NUM = '$second'")" -eq 1 ] || fail "Enter deleted $second"
tap_on BTNDEL 1.0
xdotool key Tab space; sleep 0.8      # Yes
shot 15-delete-done
xdotool key Return; sleep 0.8         # OK on "Delete complete"
[ "$(sql "SELECT COUNT(*) FROM MK_DAYMAKE WHERE ROLL_NUM = '$second'")" -eq 0 ] || fail "$second was not deleted"

# Reprint the first roll's label from its number, typed on the touch keypad.
labels_before=$(ls "$work/labels"/*.png | wc -l)
tap_on Btn_Barcode
tap_on TxtBarcode 0.3
type_keys "$first"
shot 16-reprint-box
tap_on CmdBarCode_Ok 1.0
shot 17-reprint-question
xdotool key Return; sleep 4.5         # Yes, then the label window's three seconds
labels_after=$(ls "$work/labels"/*.png | wc -l)
[ "$labels_after" -eq $((labels_before + 1)) ] || fail "no label was reprinted"
newest=$(ls -t "$work/labels"/*.png | head -1)
[ "$(zbarimg --quiet --raw "$newest" | head -1)" = "$first" ] || fail "the reprinted label does not read $first"

# Close the first work order of the machine.
open_before=$(sql "SELECT COUNT(*) FROM MK_ROLL_ORDER WHERE MACH_CODE = (SELECT MACH_CODE FROM MK_DAYMAKE WHERE ROLL_NUM = '$first') AND IFNULL(HIDE_YN, '') <> 'Y'")
tap_on "BTN_S(1)"
tap_on "BTN_HO(1)"
shot 18-board-before-close
tap_on "BTNEND(1)" 1.0
shot 19-close-question
xdotool key Return; sleep 1.2         # Yes
shot 20-board-after-close
open_after=$(sql "SELECT COUNT(*) FROM MK_ROLL_ORDER WHERE MACH_CODE = (SELECT MACH_CODE FROM MK_DAYMAKE WHERE ROLL_NUM = '$first') AND IFNULL(HIDE_YN, '') <> 'Y'")
[ "$open_after" -eq $((open_before - 1)) ] || fail "open orders $open_before -> $open_after"
kill -0 "$terminal_pid" || fail "the terminal ended"
echo "1 passed, 0 failed"
