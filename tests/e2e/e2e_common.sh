# Shared steps of the end-to-end runs: a demo plant in a temporary folder, the simulated scale, the real
# terminal on a virtual screen, taps at the screen positions of the elements, screenshots.
set -euo pipefail

bin=${ROLLTERM_BIN:?the folder of the built programs}
work=$(mktemp -d /tmp/rollterm-e2e.XXXXXX)
shots=${ROLLTERM_SHOTS:-$work/shots}
mkdir -p "$work/labels" "$work/odbc" "$shots"
pids=()
cleanup() {
  local status=$?
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  # A passing run leaves nothing behind; a failing one keeps its screenshots and logs for a look.
  if [ "$status" -eq 0 ] && [ -z "${ROLLTERM_SHOTS:-}" ]; then rm -rf "$work"; else echo "kept: $work" >&2; fi
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# ROLLTERM_E2E_DB=freetds runs the same road over the production path: the terminal reaches the plant file
# through the data source it registers (FreeTDS at the terminal's default, TDS 7.4 with encryption requested,
# or TDS_VERSION as ROLLTERM_TDS_VERSION) and the tests' TDS server (ROLLTERM_TDS_SERVER), which then forces
# encryption (a 7.0 terminal cannot encrypt: its server offers none); every lot of the plant gets a Korean
# name on the way.
db_mode=${ROLLTERM_E2E_DB:-sqlite}

start_plant() {
  cat > "$work/registry.ini" <<INI
[VQCONF_VIZA]
DB_FILE=plant.db
PRINTER=file:labels
STATE_DIR=state
SCALE_DEVICE=$work/scale
EXIT_CODE=4619
INI
  "$bin/rollterm-demo-plant" --database "$work/plant.db" --seed 7 > "$work/plant.log"
  export ODBCSYSINI="$work/odbc"
  touch "$work/odbc/odbc.ini" "$work/odbc/odbcinst.ini"
  if [ "$db_mode" = freetds ]; then
    start_tds_server
  else
    echo "demo" | "$bin/rollterm-siteconf" write --config-dir "$work" --server localhost --user demo --database KNITDEMO
  fi
}

start_tds_server() {
  for t in MK_LOT_IPHA MK_ROLL_ORDER MK_DAYMAKE MK_DAYMAKE_MAIN; do
    sql "UPDATE $t SET LOT_NO = '로트' || LOT_NO WHERE LOT_NO <> ''"
  done
  printf '[FreeTDS]\nDescription=TDS driver\nDriver=libtdsodbc.so\n' > "$work/odbc/odbcinst.ini"
  local tls=(--tls --require-encryption)
  [ "${ROLLTERM_TDS_VERSION:-}" = 7.0 ] && tls=()
  "${ROLLTERM_TDS_SERVER:?the TDS test server program}" --plant "$work/plant.db" --record "$work/tds-record.jsonl" \
    --user terminal --password knit --database KNITPROD "${tls[@]}" > "$work/tds.port" 2> "$work/tds.log" &
  pids+=($!)
  for _ in $(seq 50); do [ -s "$work/tds.port" ] && break; sleep 0.1; done
  tds_port=$(awk '/^port /{print $2}' "$work/tds.port")
  [ -n "$tds_port" ] || fail "the TDS test server did not start"
  echo "knit" | "$bin/rollterm-siteconf" write --config-dir "$work" --server 127.0.0.1 --user terminal --database KNITPROD
  cat >> "$work/registry.ini" <<INI
DB_DRIVER=odbc
ODBC_DSN=VQCONF_VIZA
DB_PORT=$tds_port
INI
  if [ -n "${ROLLTERM_TDS_VERSION:-}" ]; then echo "TDS_VERSION=$ROLLTERM_TDS_VERSION" >> "$work/registry.ini"; fi
}

# Every login the server took came as the version allows: through TLS from 7.1 on, in the clear at 7.0.
check_tds_links() {
  local want="over TLS"
  [ "${ROLLTERM_TDS_VERSION:-}" = 7.0 ] && want="in the clear"
  grep -q "^login terminal " "$work/tds.log" || fail "no login reached the TDS test server"
  if grep "^login " "$work/tds.log" | grep -vq "$want"; then fail "a login went otherwise than $want"; fi
}

# A first start of the terminal registers the data source it connects through; it is then ended.
register_data_source() {
  "$bin/rollterm" --config-dir "$work" --lock-dir "$work" > "$work/rollterm-register.log" 2>&1 &
  local pid=$!
  for _ in $(seq 100); do grep -q '^\[VQCONF_VIZA\]' "$work/odbc/odbc.ini" 2>/dev/null && break; sleep 0.1; done
  kill "$pid"; wait "$pid" 2>/dev/null || true
  grep -q "^Port *= *$tds_port" "$work/odbc/odbc.ini" || fail "the terminal did not register its data source"
}

start_scale() {  # weight in kg
  "$bin/rollterm-scalesim" --link "$work/scale" --interval 500 --weight "$1" < /dev/null > "$work/scalesim.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do [ -e "$work/scale" ] && return 0; sleep 0.1; done
  fail "the scale simulator did not start"
}

# The virtual screen's size (ROLLTERM_SCREEN, default the design's 1024x768): on any other the terminal scales
# its screen to fill it, and the taps below are scaled the same way.
screen=${ROLLTERM_SCREEN:-1024x768}
screen_w=${screen%x*}
screen_h=${screen#*x}

start_terminal() {
  # Xvfb picks a free display itself and writes its number when it is ready.
  Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3> "$work/display" > "$work/xvfb.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || fail "Xvfb did not start"
  export DISPLAY=:$(head -1 "$work/display")
  for _ in $(seq 50); do xdpyinfo > /dev/null 2>&1 && break; sleep 0.1; done
  [ "$db_mode" = freetds ] && register_data_source
  "$bin/rollterm" --config-dir "$work" --lock-dir "$work" > "$work/rollterm.log" 2>&1 &
  terminal_pid=$!
  pids+=($terminal_pid)
  sleep 2.5
  if [ "$db_mode" = freetds ]; then check_tds_links; fi
}

tap() { xdotool mousemove "$1" "$2" click 1; sleep "${3:-0.7}"; }
shot() { import -window root "$shots/$1.png"; }
# The colour of a screen point as "r,g,b".
pixel() {
  import -window root "$work/probe.png"
  convert "$work/probe.png" -format "%[fx:int(255*p{$1,$2}.r)],%[fx:int(255*p{$1,$2}.g)],%[fx:int(255*p{$1,$2}.b)]" info:
}
sql() { sqlite3 "$work/plant.db" "$1"; }

# Where the main window's elements stand on the 1024 x 768 screen, as the terminal itself lays them out.
"$bin/rollterm" --dump-geometry > "$work/geometry" || fail "the terminal did not print its geometry"
# A point of the 1024 x 768 design on the screen: scaled to fill it with the proportions kept, centred.
on_screen() {  # x y
  awk -v x="$1" -v y="$2" -v w="$screen_w" -v h="$screen_h" 'BEGIN {
    f = w / 1024; if (h / 768 < f) f = h / 768
    ox = int((w - int(1024 * f + 0.5)) / 2); oy = int((h - int(768 * f + 0.5)) / 2)
    print int(ox + x * f), int(oy + y * f) }'
}
# The centre of an element as "x y" (plus an offset inside it, for grid rows and cells), on the screen.
at() {  # name [dx dy]
  local xy
  xy=$(awk -v n="$1" -v dx="${2:-}" -v dy="${3:-}" '
    $1 == n { found = 1
              if (dx == "") print int($2 + $4 / 2), int($3 + $5 / 2); else print $2 + dx, $3 + dy }
    END { exit !found }' "$work/geometry") || return 1
  on_screen $xy
}
# A tap on an element (or at an offset inside it): tap_on name [delay] or tap_on name dx dy [delay].
tap_on() {
  local name=$1 xy
  shift
  if [ $# -ge 2 ]; then xy=$(at "$name" "$1" "$2") || fail "no element $name"; shift 2
  else xy=$(at "$name") || fail "no element $name"; fi
  tap ${xy% *} ${xy#* } "$@"
}
# Types digits and letters on the touch keypad, one key tap each ("-" and "." included).
type_keys() {
  local text=$1 i c
  for ((i = 0; i < ${#text}; i++)); do
    c=${text:i:1}
    case $c in
      [0-9]) tap_on "BTN_NUM($c)" 0.3 ;;
      -) tap_on "BTN_NUM(10)" 0.3 ;;
      .) tap_on "BTN_NUM(11)" 0.3 ;;
      [A-Z]) tap_on "BTN_STR($(( $(printf '%d' "'$c") - 65 )))" 0.3 ;;
      *) fail "no key for '$c'" ;;
    esac
  done
}
# Inside grids: the first data row of the shift list and the lot picker's second cell, below their headers.
LIST_ROW_DX=84; LIST_ROW1_DY=79; LIST_ROW_H=30
LOT_CELL2_DX=84; LOT_CELL2_DY=38
# The requirement log is a window of its own (opened by a tap on the date): its first data row's memo cell.
MEMO1_X=955; MEMO1_Y=127
