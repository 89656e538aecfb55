#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time,
# seeded from examples/. Usage: scripts/fuzz.sh [seconds per target]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
cd "$root"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"
status=0
for bin in build/fuzz/fuzz/fuzz_*; do
  [ -x "$bin" ] || continue
  name=$(basename "$bin")
  corpus="build/fuzz/corpus/$name"
  mkdir -p "$corpus"
  cp -n examples/* "$corpus/" 2>/dev/null || true
  echo "-- $name (${seconds}s)"
  if ! "$bin" -max_total_time="$seconds" -max_len=40000 -timeout=10 -rss_limit_mb=2048 \
       -artifact_prefix="build/fuzz/$name-" -print_final_stats=1 "$corpus" 2>"build/fuzz/$name.log"; then
    echo "$name found a crash; see build/fuzz/$name.log"
    tail -n 40 "build/fuzz/$name.log"
    status=1
  fi
  grep -E '^stat::number_of_executed_units|^#[0-9]+ *DONE' "build/fuzz/$name.log" | tail -n 2 || true
done
exit $status
