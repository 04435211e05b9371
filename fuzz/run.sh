#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time on a copy of
# its seed corpus. A crash leaves its input in the scratch folder (named in the output):
# copy it to fuzz/regressions/<target>/ so the validation suite replays it from then on.
# Usage: fuzz/run.sh [SECONDS_EACH (60)] [BUILD_DIR (build-fuzz)] [CMAKE_ARGS...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds="${1:-60}"
build="${2:-$root/build-fuzz}"
shift $(($# < 2 ? $# : 2))

cmake -S "$root/fuzz" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "$@" >/dev/null
cmake --build "$build" --target fuzz_state fuzz_state_file fuzz_render -j"$(nproc)" >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/zazuzod-fuzz.XXXXXX")
status=0
for name in state state_file render; do
  mkdir -p "$work/$name/corpus"
  # Deep or repetitive binary state files take more than the default length to build.
  extra=()
  if [ "$name" != render ]; then extra=(-max_len=1048576); fi
  if [ -f "$root/fuzz/$name.dict" ]; then extra+=(-dict="$root/fuzz/$name.dict"); fi
  echo "fuzz_$name: ${seconds}s in $work/$name" >&2
  if ! (cd "$work/$name" && "$build/fuzz_$name" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 \
        -print_final_stats=1 "${extra[@]}" -artifact_prefix="$work/$name/" corpus "$root/fuzz/corpus/$name" \
        >"$work/$name/log" 2>&1); then
    echo "fuzz_$name FAILED; its log and the crashing input are in $work/$name:" >&2
    tail -n 40 "$work/$name/log" >&2
    status=1
  else
    grep -E '^(stat::number_of_executed_units|Done)' "$work/$name/log" >&2 || true
  fi
done
[ $status -eq 0 ] && rm -rf "$work"
exit $status
