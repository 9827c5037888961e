# What the *_peers.sh scripts share. They source it after `set -euo pipefail` and after changing to
# the tree's root.

# Sets bench to the korvel_bench of build directory $1 (default build) and runs to how many runs each
# side keeps the best of; exits with a message when the benchmark is not built.
find_bench() {
  local build=${1:-build}
  bench="$build/bench/korvel_bench"
  runs=5
  if [ ! -x "$bench" ]; then
    echo "no $bench: cmake --build $build --target korvel_bench" >&2
    exit 1
  fi
}

# Exits with a message unless every PROGRAM is on PATH; PACKAGE, when not empty, is named after it.
#   require_programs PACKAGE PROGRAM...
require_programs() {
  local package=$1 program
  shift
  for program in "$@"; do
    if ! command -v "$program" >/dev/null; then
      echo "$program${package:+ ($package)} is not installed; scripts/install-deps.sh installs it" >&2
      exit 1
    fi
  done
}

# Best bytes per second of $runs runs of the command, each counted as $size bytes.
best_rate() {
  local best=0 start end rate
  for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    "$@"
    end=$(date +%s%N)
    rate=$(awk -v s="$size" -v ns="$((end - start))" 'BEGIN { printf "%.0f", s / (ns / 1e9) }')
    [ "$rate" -gt "$best" ] && best=$rate
  done
  echo "$best"
}

# Best bytes per second of benchmark NAME (its full name without "/real_time") in the benchmark's
# CSV output $csv.
korvel_rate() {
  echo "$csv" | awk -F, -v name="\"$1/real_time\"" '$1 == name && $6 > best { best = $6 } END { printf "%.0f", best }'
}
