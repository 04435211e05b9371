#!/usr/bin/env bash
# Sets up, builds and runs the test suite.
# Usage: scripts/test.sh [CMAKE_ARGS...]   (e.g. -DZAZUZOD_WERROR=ON, as CI builds)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" "$root/build" "$@"
ctest --test-dir "$root/build" --output-on-failure --no-tests=error -j"$(nproc)"
