#!/usr/bin/env bash
# Builds the fuzz configuration (clang, libFuzzer, AddressSanitizer) and runs one fuzz target for a
# bounded time, starting from a copy of its seed corpus. Any crash, sanitizer report or leak fails.
#   run_fuzz.sh SOURCE_DIR BUILD_DIR CLANGXX TARGET CORPUS_DIR SECONDS
set -euo pipefail
source_dir=$1 build_dir=$2 clangxx=$3 target=$4 corpus=$5 seconds=$6

cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_CXX_COMPILER="$clangxx" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVEL_BUILD_FUZZ=ON -DKORVEL_BUILD_TESTS=OFF \
  -DKORVEL_BUILD_BENCH=OFF -DKORVEL_WITH_QT=OFF >"$build_dir.configure.log" 2>&1 ||
  { cat "$build_dir.configure.log"; exit 1; }
cmake --build "$build_dir" --target "$target"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$corpus"/* "$work/"
# A fixed seed, so that a run can be repeated; the time bound keeps the suite's cost fixed.
"$build_dir/tests/fuzz/$target" -seed=1 -max_total_time="$seconds" -max_len=8192 -timeout=20 \
  -rss_limit_mb=2048 -print_final_stats=1 "$work"
