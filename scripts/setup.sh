#!/usr/bin/env bash
# Installs what the build needs (Debian packages), configures and builds.
# Usage: scripts/setup.sh [BUILD_DIR [CMAKE_ARGS...]]   (default build dir: build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

packages="cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev libsndfile1-dev
  libcairo2-dev libfreetype-dev fonts-dejavu-extra libstb-dev libplist-dev clang libclang-rt-dev locales"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  echo "installing:$missing" >&2
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq $missing >/dev/null
fi

build="${1:-$root/build}"
[ $# -gt 0 ] && shift
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
