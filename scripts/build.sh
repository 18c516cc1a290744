#!/usr/bin/env bash
# Configures and builds Ombrel into ${OMBREL_BUILD_DIR:-build}.
# OMBREL_SANITIZE=address,undefined builds with those sanitizers instead, in
# build-sanitize by default, with clang when it is installed.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
sanitize=${OMBREL_SANITIZE:-}
if [ -n "$sanitize" ]; then
  build=${OMBREL_BUILD_DIR:-$root/build-sanitize}
  if [ -z "${CXX:-}" ] && command -v clang++ >/dev/null && command -v clang >/dev/null; then
    export CC=clang CXX=clang++
  fi
else
  build=${OMBREL_BUILD_DIR:-$root/build}
fi
jobs=${OMBREL_JOBS:-$(nproc)}
# Let ccache share results between checkouts in other folders (worktrees,
# CI's fresh clone): paths below the root are hashed relative to it.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
# The layers and test programs compile with precompiled headers, which
# ccache caches only when told that their defines and time stamps may be
# taken as they are.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
# OMBREL_DEBUG_INFO=full|lines|none (a fresh build folder): the layers' debug
# information, full by default; CI's throw-away build takes none.
debug_info=${OMBREL_DEBUG_INFO:-full}
# OMBREL_CPU_LOG=file (on a fresh build folder) records each compile's
# and link's processor time there (scripts/cpu-time-launcher, read by
# build-times.py).
launcher=()
if [ -n "${OMBREL_CPU_LOG:-}" ]; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER="$root/scripts/cpu-time-launcher"
            -DCMAKE_C_COMPILER_LAUNCHER="$root/scripts/cpu-time-launcher"
            -DCMAKE_CXX_LINKER_LAUNCHER="$root/scripts/cpu-time-launcher"
            -DCMAKE_C_LINKER_LAUNCHER="$root/scripts/cpu-time-launcher")
  export OMBREL_CPU_LOG
fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOMBREL_SANITIZE="$sanitize" \
    -DOMBREL_DEBUG_INFO="$debug_info" \
    "${launcher[@]}"
fi
cmake --build "$build" -j "$jobs"
