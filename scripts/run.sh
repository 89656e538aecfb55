#!/usr/bin/env bash
# Builds PENKO and starts it in a scratch folder that holds the sample profile
# (and the sample data files, to try "ﾌｧｲﾙ" and "自動読込").
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
cmake --preset default -S "$root" >/dev/null
cmake --build "$root/build/default" --target penko
scratch=${PENKO_SCRATCH:-"$root/build/scratch"}
mkdir -p "$scratch"
cp -n "$root/examples/p.CFG" "$scratch/p.CFG"
cp "$root"/examples/*.txt "$scratch/" 2>/dev/null || true
cd "$scratch"
exec "$root/build/default/penko" "$@"
