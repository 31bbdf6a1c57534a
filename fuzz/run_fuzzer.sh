#!/usr/bin/env bash
# Runs one libFuzzer target for a given time on its seed corpus:
#   run_fuzzer.sh TARGET-BINARY SECONDS WORK-FOLDER
# New inputs go to WORK-FOLDER/corpus (the seeds in fuzz/corpus/<target> are
# only read), crashes to WORK-FOLDER/artifacts. The one place that holds the
# fuzzers' options, for CTest's short runs and scripts/fuzz.sh alike.
set -euo pipefail
binary=$1
seconds=$2
work=$3
name=$(basename "$binary")
seeds="$(cd "$(dirname "$0")" && pwd)/corpus/$name"
mkdir -p "$work/corpus" "$work/artifacts"

# ASan keeps freed memory in quarantine (256 MB by default) and its allocator
# keeps what it got from the system; both count in the resident size that
# -rss_limit_mb watches, so a long run ended in a false out-of-memory. A
# smaller quarantine still catches use after free of recent blocks, and
# -malloc_limit_mb catches one allocation that is really too large.
#
# ASan records where each block was allocated and freed by following frame
# pointers, which JsonCpp and Qt, built without them, do not keep: beyond the
# first caller it followed garbage, and each garbage trace was a new entry in
# a store that is never emptied (the macro files target grew past 1 GB).
# Two frames (the allocation and its caller) are always real; the access
# that fails is still traced in full, and rerunning the crashing input
# without these options gives the full allocation traces.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=64:allocator_release_to_os_interval_ms=500:malloc_context_size=2"
# What the readers do with a file shows within 4 KB (61 macro steps, a seed
# profile, nesting past the parser's limit): larger inputs only made each
# run slower (inputs grew to the 177 KB of the largest seed).
max_len=4096
# A target without seeds of its own yet starts from an empty corpus.
corpora=("$work/corpus")
[ -d "$seeds" ] && corpora+=("$seeds")
exec "$binary" -max_total_time="$seconds" -max_len="$max_len" -rss_limit_mb=2048 -malloc_limit_mb=512 \
  -artifact_prefix="$work/artifacts/" "${corpora[@]}"
