#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time,
# seeded from examples/ and fuzz/corpus/<target>/, a few targets at a time.
# Usage: scripts/fuzz.sh [seconds per target, default 30]
# PENKO_FUZZ_JOBS: targets run at once (default the CPU count, at most 4).
# PENKO_FUZZ_TARGETS: only these targets (names without the fuzz_ prefix,
# separated by blanks), for a long run of a few.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
jobs=${PENKO_FUZZ_JOBS:-$(nproc)}
[ "$jobs" -gt 4 ] && jobs=4
[ "$jobs" -lt 1 ] && jobs=1
cd "$root"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${PENKO_FUZZ_BUILD_JOBS:-$(nproc)}"

# One target: its log, its crash artifacts and its verdict under build/fuzz/.
run_target() {
  local bin=$1 name corpus
  name=$(basename "$bin")
  corpus="build/fuzz/corpus/$name"
  mkdir -p "$corpus"
  cp -n examples/* "$corpus/" 2>/dev/null || true
  # Inputs that once found a fault, kept so every run tries them again.
  [ -d "fuzz/corpus/$name" ] && cp -n "fuzz/corpus/$name"/* "$corpus/" 2>/dev/null || true
  # 32,000 bytes is the largest data file the program reads.
  if "$bin" -max_total_time="$seconds" -max_len=32000 -timeout=10 -rss_limit_mb=2048 \
       -artifact_prefix="build/fuzz/$name-" -print_final_stats=1 "$corpus" >"build/fuzz/$name.log" 2>&1; then
    echo ok >"build/fuzz/$name.verdict"
  else
    echo failed >"build/fuzz/$name.verdict"
  fi
}

targets=()
for bin in build/fuzz/fuzz/fuzz_*; do
  [ -x "$bin" ] && [ -f "$bin" ] || continue
  if [ -n "${PENKO_FUZZ_TARGETS:-}" ]; then
    case " $PENKO_FUZZ_TARGETS " in *" ${bin##*/fuzz_} "*) ;; *) continue ;; esac
  fi
  targets+=("$bin")
done
echo "-- ${#targets[@]} targets, ${seconds}s each, $jobs at a time"
running=0
for bin in "${targets[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  run_target "$bin" &
  running=$((running + 1))
done
wait

status=0
for bin in "${targets[@]}"; do
  name=$(basename "$bin")
  runs=$(grep -E '^stat::number_of_executed_units' "build/fuzz/$name.log" | awk '{print $2}' || true)
  if [ "$(cat "build/fuzz/$name.verdict")" = ok ]; then
    echo "$name: ${runs:-?} executions, no finding"
  else
    echo "$name: FAILED after ${runs:-?} executions; see build/fuzz/$name.log"
    grep -E 'expectation failed|ERROR: |SUMMARY: |Test unit written' "build/fuzz/$name.log" | head -n 20 || true
    status=1
  fi
done
exit $status
