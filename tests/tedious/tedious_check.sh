#!/usr/bin/env bash
# Runs tedious_check.js against the TDS test server (offering TLS) over a small plant file of its own.
set -euo pipefail
server=${ROLLTERM_TDS_SERVER:?the TDS test server program}
[ -d "${NODE_PATH:?the node_modules folder holding tedious}/tedious" ] || { echo "tedious is not installed in $NODE_PATH" >&2; exit 1; }
work=$(mktemp -d /tmp/rollterm-tedious.XXXXXX)
pid=
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; wait 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
sqlite3 "$work/plant.db" "CREATE TABLE PROBE (ID INT PRIMARY KEY, V VARCHAR(20), N NVARCHAR(20));
  INSERT INTO PROBE VALUES (1, '한빛섬유 뷁똠', '漢字 한글');"
"$server" --plant "$work/plant.db" --tls > "$work/port" 2> "$work/server.log" &
pid=$!
for _ in $(seq 50); do [ -s "$work/port" ] && break; sleep 0.1; done
port=$(awk '/^port /{print $2}' "$work/port")
[ -n "$port" ] || { echo "the TDS test server did not start" >&2; cat "$work/server.log" >&2; exit 1; }
node "$(dirname "$0")/tedious_check.js" "$port" || { cat "$work/server.log" >&2; exit 1; }
