#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
# The tests run in a network namespace of their own with only loopback up
# wherever one can be made (scripts/loopback-only.sh, whose first line says
# whether it could); the run ends, pass or fail, with the list of the cases
# GoogleTest skipped and why (scripts/skipped-cases.py).
# OMBREL_SANITIZE=address,undefined runs them in a build with those
# sanitizers (build-sanitize, clang when installed), leaks detected: any
# report fails its test; a suite may then take up to 30 minutes, as the
# voice file corruption seeds (a minute in the plain build) take there on a
# busy machine.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export LC_ALL=C.UTF-8 LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen
"$root/scripts/deps.sh"
"$root/scripts/build.sh"
if [ -n "${OMBREL_SANITIZE:-}" ]; then
  cd "${OMBREL_BUILD_DIR:-$root/build-sanitize}"
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:check_initialization_order=1}"
  export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
  export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp:print_suppressions=0}"
  timeout=1800
else
  cd "${OMBREL_BUILD_DIR:-$root/build}"
  timeout=300
fi
# Each suite's report of its cases; the last run's only.
rm -rf tests/gtest-results
status=0
"$root/scripts/loopback-only.sh" \
  ctest --output-on-failure --no-tests=error -j "${OMBREL_JOBS:-$(nproc)}" --timeout "$timeout" || status=$?
python3 "$root/scripts/skipped-cases.py" tests/gtest-results || true
exit "$status"
