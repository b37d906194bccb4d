#!/usr/bin/env bash
# Profiles operator actions of rollterm-terminal-bench under callgrind: instruction counts, which other work
# on the machine does not disturb. For each action: the program's instructions per run beside the engine's
# alone on the same statements (replayed, each text prepared once), the inclusive cost of each layer of the
# terminal, and the functions that cost most on their own. The statement trace that records what to replay
# runs in a second, uncounted run of the same action.
#   bench/terminal/profile_layers.sh BENCH PLANT RUNS OUTDIR "action" ["action" ...]
set -u
bench=$1 plant=$2 runs=$3 outdir=$4
shift 4
mkdir -p "$outdir"
export QT_QPA_PLATFORM=offscreen
for action in "$@"; do
  file="$outdir/$(echo "$action" | tr -c 'a-z0-9\n' '_').cg"
  # Twice: the action alone, then the engine alone (each run does both; callgrind counts one of them).
  line=$(valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*profiledAction*' \
    --callgrind-out-file="$file" "$bench" --profile "$action" --runs "$runs" --database "$plant" 2>/dev/null |
    grep PROFILED)
  valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*profiledEngine*' \
    --callgrind-out-file="$file.engine" "$bench" --profile "$action" --runs "$runs" --database "$plant" \
    >/dev/null 2>&1
  n=$(echo "$line" | awk '{for (i = 1; i <= NF; ++i) if ($(i + 1) == "runs") {print $i; exit}}')
  callgrind_annotate --inclusive=yes "$file" 2>/dev/null > "$file.incl"
  callgrind_annotate "$file" 2>/dev/null > "$file.self"
  # The inclusive cost of the first function whose line holds the text (0 when it did not run).
  incl() {
    awk -v pat="$1" 'index($0, pat) && !/PROGRAM TOTALS/ {gsub(",", "", $1); print ($1 == "." ? 0 : $1); exit}' \
      "$file.incl" | grep . || echo 0
  }
  program=$(incl "profiledAction(std::function")
  engine=$(awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1}' <(callgrind_annotate "$file.engine" 2>/dev/null))
  step=$(incl "???:sqlite3_step ")
  echo "== $action ($line)"
  printf '   per run: program %d instructions, engine alone %d, ratio %.2f\n' \
    $((program / n)) $((engine / n)) "$(echo "$program / $engine" | bc -l)"
  echo "   the program's layers, inclusive, per run and share of the program:"
  row() { printf '     %-44s %10d  %5.1f %%\n' "$1" $(($2 / n)) "$(echo "100 * $2 / $program" | bc -l)"; }
  for layer in "DbAccess::Query(" "DbAccess::OpenRecordset(" "DbAccess::Run(" "DbAccess::Execute(" \
               "DbAccess::BeginTrans(" "DbAccess::CommitTrans(" "StatementCache::execute(" \
               "BoundStatement::text(" "ResultRows::add(" "???:sqlite3_column_text16 " "???:sqlite3_prepare" \
               "translateTsqlForSqlite(" "UpdateShiftClock(" "machineButtonSlots(" "Grid::setCell(" \
               "RequirementGrid::fill("; do
    v=$(incl "$layer")
    [ "$v" -gt 0 ] && row "$layer" "$v"
  done
  [ "$step" -gt 0 ] && row "sqlite3_step (the engine's work)" "$step"
  echo "   top functions by own cost:"
  awk '/file:function/ {go = 1; next} go && NF && $1 ~ /^[0-9,]+$/ {print}' "$file.self" | head -10 |
    sed -E 's|/work/wt/[^ ]*/\.\./||; s| \[[^]]*\]$||; s|^ *||' | cut -c1-140 | sed 's/^/     /'
done
