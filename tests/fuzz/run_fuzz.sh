#!/usr/bin/env bash
# Runs one built fuzz target for a bounded time, starting from a copy of its seed corpus. Any crash,
# sanitizer report or leak fails; the input that caused it is kept under BUILD_DIR/artifacts.
#   run_fuzz.sh BUILD_DIR TARGET CORPUS_DIR SECONDS
set -euo pipefail
build_dir=$(realpath "$1") target=$2 corpus=$(realpath "$3") seconds=$4

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$corpus"/* "$work/"
mkdir -p "$build_dir/artifacts"
# Absolute paths throughout: a target may change its current directory. A fixed seed, so that a run can
# be repeated; the time bound keeps the suite's cost fixed.
"$build_dir/tests/fuzz/$target" -seed=1 -max_total_time="$seconds" -max_len=8192 -timeout=20 \
  -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build_dir/artifacts/$target-" "$work"
