#!/usr/bin/env bash
# Runs every fuzz target for a while, starting from its seed corpus; new
# inputs it finds stay in build-fuzz/corpus/<target>.
set -euo pipefail
build=${1:-build-fuzz}
seconds=${2:-60}
for program in "$build"/fuzz/*Fuzz; do
  name=$(basename "$program")
  work="$build/corpus/$name"
  mkdir -p "$work"
  echo "== $name for ${seconds}s"
  "$program" -max_total_time="$seconds" -print_final_stats=1 "$work" "fuzz/corpus/$name"
done
