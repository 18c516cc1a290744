#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export LC_ALL=C.UTF-8 LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen
"$root/scripts/deps.sh"
"$root/scripts/build.sh"
cd "${OMBREL_BUILD_DIR:-$root/build}"
ctest --output-on-failure --no-tests=error -j "${OMBREL_JOBS:-$(nproc)}" --timeout 300
