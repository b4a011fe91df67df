#!/usr/bin/env bash
# Instructions per race step under callgrind: our 8-car race against a bare Box2D world with the same
# bodies. Usage: bench/race/callgrind_race_step.sh [build dir] [level] [steps]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build_dir=${1:-$root/build/dev}
level=${2:-1}
steps=${3:-200}
exe="$build_dir/bench/race/race_step_callgrind"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for what in race bare; do
    valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$out/$what.out" \
        "$exe" "$what" "$level" "$steps" >/dev/null 2>"$out/$what.log"
    ir=$(grep -m1 '^totals:' "$out/$what.out" | awk '{print $2}')
    echo "$what: $((ir / steps)) instructions per step"
done
