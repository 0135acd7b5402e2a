#!/bin/sh
# Fuzzes every target in BUILD_DIR/fuzz for SECONDS each, starting from its committed seed corpus.
# New inputs go to a scratch corpus under the build folder, never into the committed seeds.
set -e
build="$1"; secs="${2:-60}"
cd "$(dirname "$0")/.."
for t in "$build"/fuzz/fuzz_*; do
  [ -x "$t" ] || continue
  name=$(basename "$t" | sed 's/^fuzz_//')
  work="$build/fuzz-corpus/$name"
  mkdir -p "$work"
  echo "== fuzzing $name for ${secs}s"
  "$t" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 "$work" "fuzz/corpus/$name"
done
