#!/bin/bash
# Fuzzes every target in BUILD_DIR/fuzz for SECONDS each, JOBS targets at a time, starting from
# its committed seed corpus, then prints one line per target: executions, coverage (edges and
# features at the end of the run), corpus size and findings.
#   scripts/run-fuzz.sh BUILD_DIR [SECONDS] [JOBS] [TARGET...]
# New inputs go to a scratch corpus under the build folder, never into the committed seeds. A
# finding (crash, timeout, out-of-memory or leak input) is copied into the target's committed
# corpus as finding-HASH, so that the test suite's replay keeps checking it once it is fixed; the
# script then exits 1.
set -u
build="$1"; secs="${2:-60}"; jobs="${3:-4}"
shift $(( $# < 3 ? $# : 3 ))
cd "$(dirname "$0")/.."
logs="$build/fuzz-logs"; found="$build/fuzz-findings"
mkdir -p "$logs" "$found"

targets=()
if [ $# -gt 0 ]; then
  for n in "$@"; do targets+=("$build/fuzz/fuzz_$n"); done
else
  for t in "$build"/fuzz/fuzz_*; do [ -x "$t" ] && targets+=("$t"); done
fi

run_one() {
  local t="$1" name work
  name=$(basename "$t" | sed 's/^fuzz_//')
  work="$build/fuzz-corpus/$name"
  mkdir -p "$work" "$found/$name"
  "$t" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="$found/$name/" "$work" "fuzz/corpus/$name" >"$logs/$name.log" 2>&1
}

echo "== fuzzing ${#targets[@]} targets for ${secs}s each, $jobs at a time (logs in $logs)"
running=0
for t in "${targets[@]}"; do
  [ -x "$t" ] || { echo "no fuzz target $t" >&2; exit 2; }
  run_one "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then wait -n; running=$((running - 1)); fi
done
wait

status=0
printf '%-14s %12s %8s %8s %8s %9s\n' target executions edges features corpus findings
for t in "${targets[@]}"; do
  name=$(basename "$t" | sed 's/^fuzz_//')
  log="$logs/$name.log"
  execs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | tail -1 | awk '{print $2}')
  last=$(grep -E '#[0-9]+.*cov: [0-9]+' "$log" | tail -1)
  cov=$(echo "$last" | grep -o 'cov: [0-9]*' | awk '{print $2}')
  ft=$(echo "$last" | grep -o 'ft: [0-9]*' | awk '{print $2}')
  corp=$(echo "$last" | grep -o 'corp: [0-9]*' | awk '{print $2}')
  n=0
  for f in "$found/$name"/crash-* "$found/$name"/timeout-* "$found/$name"/oom-* "$found/$name"/leak-*; do
    [ -f "$f" ] || continue
    n=$((n + 1))
    seed="fuzz/corpus/$name/finding-$(sha1sum "$f" | cut -c1-12)"
    [ -f "$seed" ] || cp "$f" "$seed"
    echo "   $name: finding $f, kept as the seed $seed" >&2
  done
  [ "$n" -gt 0 ] && status=1
  printf '%-14s %12s %8s %8s %8s %9s\n' "$name" "${execs:-?}" "${cov:-?}" "${ft:-?}" "${corp:-?}" "$n"
done
exit $status
