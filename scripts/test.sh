#!/usr/bin/env bash
# The test command: installs what is missing, builds everything and runs the whole test suite, then
# runs it again under AddressSanitizer and UndefinedBehaviorSanitizer (scripts/test-sanitizers.sh), and
# the parallel layout's tests under ThreadSanitizer (scripts/test-tsan.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j"$(nproc)"
bash scripts/test-sanitizers.sh
bash scripts/test-tsan.sh
