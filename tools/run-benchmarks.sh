#!/usr/bin/env bash
# Runs every benchmark program that `make bench` built.
set -euo pipefail
build=${1:-build}
for program in "$build"/bench/*; do
  [ -x "$program" ] && [ -f "$program" ] || continue
  echo "== $(basename "$program")"
  "$program"
done
