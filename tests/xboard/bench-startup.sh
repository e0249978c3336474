#!/usr/bin/env bash
# Start-up benchmark of the engine process: peak resident memory at the
# settings of the run directory, and the time from starting the process to its
# start-up line. A measurement, not a test: it prints figures and asserts nothing.
#
#   tests/frontend/bench-startup.sh [run-dir] [runs]
#
# run-dir defaults to build/run (the engine, its tables and settings.ini).
set -euo pipefail
run=${1:-$(dirname "$0")/../../build/run}
runs=${2:-20}
run=$(cd "$run" && pwd)
[[ -x $run/zorv ]] || { echo "no engine at $run/zorv" >&2; exit 2; }
cd "$run"

echo "engine: $run/zorv"
grep -E '^hashsize=' settings.ini 2>/dev/null || echo "hashsize: default (no settings.ini line)"

# Peak resident set, start-up then quit; and start-up, one search, quit.
peak() { /usr/bin/time -f "%M" ./zorv < <(printf "$1") 2>&1 >/dev/null | grep -E '^[0-9]+$' | tail -1; }
echo "peak RSS, start and quit:          $(peak 'quit\n') KB"
echo "peak RSS, start, one search, quit: $(peak 'new\ntime 500\notim 500\ne2e4\nquit\n') KB"

# Milliseconds from the start of the process to its start-up line.
times=()
for ((i = 0; i < runs; i++)); do
    t0=$(date +%s%N)
    coproc ENGINE { exec ./zorv 2>/dev/null; }
    while IFS= read -r line <&"${ENGINE[0]}"; do
        [[ $line == "Zorv v1.06a started succesfully" ]] && break
    done
    t1=$(date +%s%N)
    echo quit >&"${ENGINE[1]}"
    wait "$ENGINE_PID" 2>/dev/null || true
    times+=($(( (t1 - t0) / 1000 )))
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
n=${#sorted[@]}
printf 'start-up line after (us): min %d  median %d  max %d  (%d runs)\n' \
    "${sorted[0]}" "${sorted[$((n / 2))]}" "${sorted[$((n - 1))]}" "$n"
