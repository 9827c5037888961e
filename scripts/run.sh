#!/usr/bin/env bash
# Runs Korvel: installs what is missing, builds, and starts the editor with the given arguments
# (for example a file name).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --target korvel kvrun
exec "$root/build/src/app/korvel" "$@"
