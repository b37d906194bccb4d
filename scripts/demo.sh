#!/usr/bin/env bash
# Installs what is missing, builds, prepares the demo plant (embedded SQLite database, simulated scale, labels
# written as files) in demo/ and runs the terminal on it. Arguments go to rollterm (for example --windowed).
# Without a display the terminal runs on a virtual screen (its number is printed; look at it with xwd or import).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/install-deps.sh
BUILD_DIR=build bash scripts/build.sh -DROLLTERM_TESTS=OFF
bin="$root/build/src/app"
demo="$root/demo"
mkdir -p "$demo/labels" "$demo/odbc"

# Site file (the password goes in on standard input, never on the command line) and terminal settings.
if [ ! -f "$demo/VQCONF_VIZA.DAT" ]; then
  echo "demo" | "$bin/rollterm-siteconf" write --config-dir "$demo" --server localhost --user demo --database KNITDEMO
fi
cat > "$demo/registry.ini" <<INI
[VQCONF_VIZA]
REG_USERID=demo
REG_USERNAME=Demo Operator
DB_DRIVER=sqlite
DB_FILE=plant.db
PRINTER=file:labels
STATE_DIR=state
SCALE_DEVICE=$demo/scale
EXIT_CODE=4619
INI

# The demo plant: created once, its work orders topped up for the current shift at every start.
if [ -f "$demo/plant.db" ]; then top_up=--top-up; else top_up=; fi
"$bin/rollterm-demo-plant" --database "$demo/plant.db" --seed 7 $top_up

# The reporting data source is registered into the demo's own ODBC configuration.
export ODBCSYSINI="$demo/odbc"
touch "$demo/odbc/odbc.ini" "$demo/odbc/odbcinst.ini"

# The simulated scale on a pseudo-terminal, a steady weight every two seconds.
"$bin/rollterm-scalesim" --link "$demo/scale" --interval 2000 --weight 18.4 < /dev/null > "$demo/scalesim.log" 2>&1 &
scalesim=$!
trap 'kill $scalesim 2>/dev/null || true; [ -n "${xvfb:-}" ] && kill $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -e "$demo/scale" ] && break; sleep 0.1; done

if [ -z "${DISPLAY:-}" ]; then
  rm -f "$demo/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3> "$demo/display" > "$demo/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$demo/display" ] && break; sleep 0.1; done
  export DISPLAY=:$(head -1 "$demo/display")
  echo "No display: the terminal runs on the virtual screen $DISPLAY."
fi
"$bin/rollterm" --config-dir "$demo" "$@"
