#!/usr/bin/env bash
# Times `zazuzod process` beside sox on the same 60-second 48 kHz stereo float file: a plain
# copy, and a chain of four biquads (lowpass 2000, highpass 80, bandpass 1000 2q, equalizer
# 3000 1q 3). The three runs are interleaved, RUNS times over (these machines are noisy:
# only ratios from one run count), and the medians and their ratios printed.
# Usage: bench/compare_sox.sh [ZAZUZOD_BINARY]   (RUNS=9 by default)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
zazuzod=${1:-$root/build/zazuzod}
runs=${RUNS:-9}
command -v sox >/dev/null || { echo "compare_sox.sh: sox is not installed" >&2; exit 1; }
[ -x "$zazuzod" ] || { echo "compare_sox.sh: no zazuzod at $zazuzod" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sox -R -q -n -r 48000 -c 2 -b 32 -e floating-point "$work/in.wav" synth 60 pinknoise vol 0.5

names=("zazuzod process" "sox copy" "sox four biquads")
run() {
  case $1 in
    0) "$zazuzod" process "$work/in.wav" "$work/zazuzod.wav" --quiet ;;
    1) sox -q "$work/in.wav" "$work/copy.wav" ;;
    2) sox -q "$work/in.wav" "$work/chain.wav" lowpass 2000 highpass 80 bandpass 1000 2q equalizer 3000 1q 3 ;;
  esac
}
declare -a times0 times1 times2
for ((r = 0; r < runs; r++)); do
  for c in 0 1 2; do
    start=$EPOCHREALTIME
    run $c
    end=$EPOCHREALTIME
    elapsed=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }')
    eval "times$c+=($elapsed)"
  done
done

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
m0=$(median "${times0[@]}")
m1=$(median "${times1[@]}")
m2=$(median "${times2[@]}")
echo "60 s of 48 kHz stereo float, $runs interleaved runs each, median wall time:"
printf '  %-18s %8.3f s\n' "${names[0]}" "$m0" "${names[1]}" "$m1" "${names[2]}" "$m2"
awk -v z="$m0" -v c="$m1" -v b="$m2" 'BEGIN {
  printf "  zazuzod process / sox copy:         %.2f\n", z / c
  printf "  zazuzod process / sox four biquads: %.2f (below 1: faster)\n", z / b }'
