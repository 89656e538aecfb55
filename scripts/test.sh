#!/usr/bin/env bash
# The whole test suite: installs what is missing, checks the formatting, builds
# and runs the tests, then the same suite under AddressSanitizer/UBSan, then
# each fuzzer for a bounded time (PENKO_FUZZ_SECONDS, default 30; 0 skips fuzzing).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
"$root/scripts/deps.sh" test
jobs=$(nproc)
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
chmod 700 "$XDG_RUNTIME_DIR"

echo "== formatting (.clang-format)"
"$root/scripts/format.sh" --check

# PENKO's users run a Japanese desktop, where fontconfig and the tools speak Japanese.
export LANG=ja_JP.UTF-8
unset LC_ALL

echo "== build and test (default preset, LANG=$LANG)"
cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs"
ctest --preset default -j "$jobs"

# The tests that print, again under the locales a print must not depend on.
printing='Print|Card|Offset|Calibration|TestSheet|Desk|Procedures|Postal.*Window'
for l in C.UTF-8 en_US.UTF-8; do
  echo "== the printing tests under LANG=$l"
  LANG=$l ctest --preset default -j "$jobs" -R "$printing"
done

if [ "${PENKO_SKIP_ASAN:-0}" != 1 ]; then
  echo "== build and test under AddressSanitizer and UndefinedBehaviorSanitizer"
  cmake --preset asan >/dev/null
  cmake --build --preset asan -j "$jobs"
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --preset asan -j "$jobs"
fi

seconds=${PENKO_FUZZ_SECONDS:-30}
if [ -d "$root/fuzz" ] && [ "$seconds" != 0 ]; then
  echo "== fuzzing, ${seconds}s per target"
  "$root/scripts/fuzz.sh" "$seconds"
fi
