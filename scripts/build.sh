#!/usr/bin/env bash
# Configures and builds Ombrel into ${OMBREL_BUILD_DIR:-build}.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${OMBREL_BUILD_DIR:-$root/build}
jobs=${OMBREL_JOBS:-$(nproc)}
# Let ccache share results between checkouts in other folders (worktrees,
# CI's fresh clone): paths below the root are hashed relative to it.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" -j "$jobs"
