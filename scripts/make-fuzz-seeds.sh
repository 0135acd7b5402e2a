#!/bin/bash
# Remakes the interpreter fuzz target's compiled seeds from the scripts in fuzz/seed-scripts/interp
# (every command, every block form, the text paths): each is compiled by akaritool and written as
# fuzz/corpus/interp/script_NAME_VARIANT, its 16 variable bytes (see fuzz/fuzz_interp.cpp) first.
#   scripts/make-fuzz-seeds.sh [AKARITOOL]
set -eu
cd "$(dirname "$0")/.."
tool="${1:-build/akaritool}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp fuzz/seed-scripts/interp/*.s "$work/"
"$tool" compile --force "$work" || true # the seeds may hold errors on purpose; the images are written
for cmp in "$work"/*.CMP; do
  name=$(basename "$cmp" .CMP)
  [ "$name" = "_DEF" ] && continue
  # plain: all variables 0; stepping: single-step on, effect waits 2, V0..V5 = 1..6, read flags on
  printf '\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0' | cat - "$cmp" > "fuzz/corpus/interp/script_${name}_plain"
  printf '\1\2\1\2\3\4\5\6\1\7\0\0\0\0\1\0' | cat - "$cmp" > "fuzz/corpus/interp/script_${name}_stepping"
done
