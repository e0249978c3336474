#!/usr/bin/env bash
# Plays the engine through xboard's headless match mode (under a virtual X
# server) against Fairy-Max or itself, and checks that every game ends on the
# board: no illegal move, no time forfeit, no engine that died or hung.
#
#   tests/frontend/xboard-match.sh [-n games] [-t tc] [-i inc] [-s] [-r run-dir] [-o out-dir]
#
#   -n  number of games (default 2); colours alternate
#   -t  time control for xboard's -tc (default 0:10, ten seconds a game)
#   -i  increment in seconds (default 0)
#   -s  engine against itself instead of Fairy-Max
#   -r  the engine's run directory (default build/run)
#   -o  where to keep the PGN and xboard's debug log (default: a new temporary directory)
#
# Needs xboard, Xvfb and (for the default opponent) fairymax. Exit status 0
# when every game finished by a rule of chess or resignation, 1 otherwise,
# 2 when a tool is missing.
set -uo pipefail
games=2 tc=0:10 inc=0 self=0 out=""
run=$(dirname "$0")/../../build/run
while getopts "n:t:i:sr:o:" opt; do
    case $opt in
        n) games=$OPTARG ;;
        t) tc=$OPTARG ;;
        i) inc=$OPTARG ;;
        s) self=1 ;;
        r) run=$OPTARG ;;
        o) out=$OPTARG ;;
        *) sed -n '2,16p' "$0"; exit 2 ;;
    esac
done
run=$(cd "$run" && pwd) || exit 2
[[ -x $run/zorv ]] || { echo "no engine at $run/zorv" >&2; exit 2; }
xboard=$(command -v xboard || echo /usr/games/xboard)
fairymax=$(command -v fairymax || echo /usr/games/fairymax)
for tool in "$xboard" "$(command -v Xvfb)"; do
    [[ -x $tool ]] || { echo "missing: xboard or Xvfb" >&2; exit 2; }
done
if ((self)); then
    second=(-scp ./zorv -sd "$run")
else
    [[ -x $fairymax ]] || { echo "missing: fairymax" >&2; exit 2; }
    second=(-scp "$fairymax" -sd "$out")
fi
[[ -n $out ]] || out=$(mktemp -d /tmp/zorv-match-XXXXXX)
mkdir -p "$out" && out=$(cd "$out" && pwd) || exit 2

# A display number nobody uses.
display=""
for n in $(seq 90 140); do
    if [[ ! -e /tmp/.X11-unix/X$n && ! -e /tmp/.X$n-lock ]]; then display=$n; break; fi
done
[[ -n $display ]] || { echo "no free display" >&2; exit 2; }
Xvfb ":$display" -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null' EXIT
for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X$display ]] && break; sleep 0.1; done

# Seconds per game at most: both clocks, plus room for the set-up.
IFS=: read -r min sec <<<"$tc"
limit=$(( games * (2 * (10#${min:-0} * 60 + 10#${sec:-0}) + 2 * 200 * inc + 30) ))
echo "xboard match: $games games at tc $tc inc $inc, engine $run/zorv vs ${second[1]}; logs in $out"
cd "$out" || exit 2  # xboard runs, and writes its files, there
DISPLAY=":$display" timeout "$limit" "$xboard" -noGUI -saveSettingsOnExit false \
    -fcp ./zorv -fd "$run" "${second[@]}" \
    -matchGames "$games" -tc "$tc" -inc "$inc" -autoCallFlag true \
    -saveGameFile "$out/games.pgn" -debug -nameOfDebugFile "$out/debug.txt" \
    >"$out/xboard.txt" 2>&1
status=$?
grep -a "final score" "$out/xboard.txt" || true
((status == 0)) || { echo "xboard ended with status $status (124: the match took too long)"; exit 1; }

# Every game must be in the PGN with a result, ended by the board or a resignation.
played=$(grep -c '^\[Result ' "$out/games.pgn" 2>/dev/null || echo 0)
bad=0
((played == games)) || { echo "only $played of $games games were saved"; bad=1; }
grep -q '^\[Result "\*"\]' "$out/games.pgn" && { echo "an unfinished game"; bad=1; }
# The comment before each result says how the game ended.
endings=$(grep -aoE '\{[^{}]*\} (1-0|0-1|1/2-1/2)' "$out/games.pgn")
echo "$endings" | sed 's/^/  /'
if echo "$endings" | grep -qiE 'time|illegal|exit|crash|disconnect|abort|forfeit|stall'; then
    echo "a game did not end on the board"; bad=1
fi
if grep -aqiE 'illegal move' "$out/debug.txt"; then
    echo "xboard saw an illegal move:"; grep -aiE 'illegal move' "$out/debug.txt" | head -5; bad=1
fi
lowest=$(grep -aE '>first : time -?[0-9]+$' "$out/debug.txt" | awk '{print $NF}' | sort -n | head -1)
echo "lowest clock of the first engine seen by xboard: ${lowest:-?} centiseconds"
((bad == 0)) && echo "all $games games finished on the board"
exit $bad
