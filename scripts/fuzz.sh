#!/usr/bin/env bash
# Runs one fuzz target for a number of seconds on one core:
#   scripts/fuzz.sh TARGET SECONDS
# Targets: soundfont soundfont_zones soundfont_layouts rex wave packfile packfile_import normalizer
# installation voice xml_differential records clipboard link link_replies midi
# synth console options batch midi_in installed_waves.
# Builds the fuzzers with clang into ${OMBREL_FUZZ_DIR:-build-fuzz} (libFuzzer,
# AddressSanitizer, UndefinedBehaviorSanitizer), writes the target's seeds
# into its corpus folder and fuzzes from there; a finding stops the run with
# the input that caused it beside the corpus ("crash-...", "leak-...").
# OMBREL_FUZZ_DIR may name a build configured already, for instance one with
# OMBREL_FUZZERS=ON over the sanitizer build's layers (only each reader's own
# sources carry coverage there, and most objects come from the compiler cache).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [ $# -ne 2 ]; then
  echo "usage: $0 TARGET SECONDS" >&2
  exit 2
fi
target=$1
seconds=$2
build=${OMBREL_FUZZ_DIR:-$root/build-fuzz}
jobs=${OMBREL_JOBS:-$(nproc)}
if ! command -v clang++ >/dev/null; then
  echo "fuzz.sh needs clang (Debian package clang)" >&2
  exit 2
fi
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DOMBREL_SANITIZE=address,undefined -DOMBREL_FUZZ=ON -DOMBREL_BUILD_TESTS=OFF -DOMBREL_BUILD_BENCH=OFF
fi
cmake --build "$build" -j "$jobs" --target "fuzz_$target" "fuzz_${target}_seeds"
corpus=$build/fuzz/corpus/$target
seeds=$build/fuzz/seeds/$target
mkdir -p "$corpus" "$seeds"
"$build/fuzz/fuzz_${target}_seeds" --write "$seeds"
cd "$build/fuzz"
# A quarantine of 16 MB rather than 256: one input frees far less, so a use
# after free within an input is still seen, while the large quarantine (let
# go every second by libFuzzer's purge) made each allocation touch fresh
# pages and cost the readers more than half their time.
# Each allocation keeps the two frames above it rather than 30. The
# sanitizer finds the frames by their frame pointers, which the toolkit's
# and the C++ library's code do not keep: above a frame of theirs it reads
# whatever the register held, so nearly every allocation made through them
# recorded a stack never seen before. Those records were a tenth of the
# batch file's time and all of its memory's growth (the same 790 inputs run
# 1, 5 and 20 times recorded 32,000, 129,000 and 399,000 stacks; with two
# frames, 1,200 for 5 times; without the sanitizer the memory stays flat).
# The error's own stack is whole either way; for whole allocation stacks,
# run the input that was found through the target's seeds program with the
# sanitizer's defaults (build-fuzz/fuzz/fuzz_TARGET_seeds FILE).
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:quarantine_size_mb=16:malloc_context_size=2}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# The pack-file import's and the batch file's inputs reach some twenty
# thousand features between them (the voice reader's, the commands');
# libFuzzer's entropic schedule weighs every feature a run touches against
# the rarest ones, which cost those targets a third to a half of their time.
# They run with the plain schedule. The batch file's commands build a
# library that lasts across inputs (batch.cpp), so an input that adds a
# pack holds more memory at its end by design, and the check for leaks
# after such an input would scan the whole heap each time: its leaks are
# looked for when the run ends.
# Its inputs are kept to 128 bytes, a few lines each: the library lasts
# across inputs, so the states one input builds the next ones work on, and
# a longer input only adds lines that the dispatcher reads one by one as it
# reads the first (each line's splitting into words is the console
# target's, at any length). Left to grow, inputs reached some 400 bytes in
# ten minutes, mostly more of the same commands, and each took twice or
# three times as long.
options=()
case $target in
  packfile_import) options+=(-entropic=0) ;;
  batch) options+=(-entropic=0 -detect_leaks=0 -max_len=128) ;;
esac
exec "./fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 -rss_limit_mb=2048 -timeout=10 \
  ${options[@]+"${options[@]}"} -artifact_prefix="$build/fuzz/$target-" "$corpus" "$seeds"
