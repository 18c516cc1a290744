#!/usr/bin/env bash
# Installs what is missing, builds and starts Ombrel; arguments go to the
# program (for example --no-gui for the console).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh" >&2
exec "${OMBREL_BUILD_DIR:-$root/build}/src/ombrel" "$@"
