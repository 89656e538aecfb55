#!/usr/bin/env bash
# Builds PENKO and starts it in a scratch folder that holds the sample profile
# and the sample data files, to try "ﾌｧｲﾙ" and "自動読込". Files already there
# (a profile you edited, your own data, RIREKI) are kept as they are.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" run
cmake --preset default -S "$root" >/dev/null
cmake --build "$root/build/default" --target penko
scratch=${PENKO_SCRATCH:-"$root/build/scratch"}
mkdir -p "$scratch"
for sample in "$root"/examples/*; do
  [ -e "$scratch/$(basename "$sample")" ] || cp "$sample" "$scratch/"
done
cd "$scratch"
exec "$root/build/default/penko" "$@"
