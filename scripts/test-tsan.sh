#!/usr/bin/env bash
# The parallel layout's tests under ThreadSanitizer, built into build-tsan/: only the view tests, which
# hold them, and what they link. Any data race fails the run.
# Optional argument: the number of parallel build jobs (default: the number of processors).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${1:-$(nproc)}"
sanitize="-fsanitize=thread -fno-omit-frame-pointer"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVEL_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$sanitize" -DCMAKE_EXE_LINKER_FLAGS="$sanitize" -DCMAKE_SHARED_LINKER_FLAGS="$sanitize"
cmake --build build-tsan -j"$jobs" --target korvel_view_tests
build-tsan/tests/view/korvel_view_tests --gtest_filter='ParallelLayout*:LayoutThreads*'
