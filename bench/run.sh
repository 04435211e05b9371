#!/usr/bin/env bash
# The performance figures in one command: the ProcessBlock benchmark (every mode beside the
# floor of the bare four-pole recurrence, with the ratios), then zazuzod process beside sox.
# Usage: bench/run.sh [BUILD_DIR]   (default build/; installs sox if it is missing)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}

if ! command -v sox >/dev/null; then
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq sox >/dev/null
fi
"$root/scripts/setup.sh" "$build"

out=$(mktemp)
trap 'rm -f "$out"' EXIT
# Repetitions interleaved across the benchmarks, so that a noisy moment spreads over all.
"$build/bench/zazuzod_bench" --benchmark_min_time=0.2 --benchmark_repetitions=7 \
  --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true | tee "$out"

echo
echo "Medians per stereo frame at 48 kHz, 512-frame blocks, and the ratio to the floor:"
awk '/_median/ && /per_frame=/ {
  name = $1; sub(/_median$/, "", name)
  for (i = 1; i <= NF; i++) if ($i ~ /^per_frame=/) { v = $i; sub(/^per_frame=/, "", v) }
  unit = v; sub(/^[0-9.e+-]+/, "", unit); n = v + 0
  if (unit == "us") n *= 1000; else if (unit == "ms") n *= 1e6; else if (unit == "ps") n /= 1000
  ns[name] = n; order[++count] = name }
END {
  floor = ns["Floor/FourPoleRecurrence"]
  for (i = 1; i <= count; i++)
    printf "  %-36s %7.2f ns  %6.0fx real time  %5.2fx floor\n", order[i], ns[order[i]], 1e9 / (ns[order[i]] * 48000), ns[order[i]] / floor }' "$out"
echo
"$root/bench/compare_sox.sh" "$build/zazuzod"
