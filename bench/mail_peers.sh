#!/usr/bin/env bash
# Times coreutils fmt and sed against Korvel's BM_ReformatQuoted and BM_ReplaceAll on one generated
# text of 8 MiB of quoted mail (the benchmark's own, written out for the peers), and prints Korvel's
# speed over the peer's (targets: re-formatting >= 0.5, replace-all >= 0.25). Each side counts the
# text's bytes per second and keeps its best of several runs. The last line is
#   reformat_vs_fmt=R1 replaceall_vs_sed=R2
#   bench/mail_peers.sh [build-dir]      (default: build; korvel_bench must be built there)
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/peers_lib.sh
find_bench "${1:-}"
require_programs "" fmt sed

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
text="$dir/quoted.txt"

# Korvel first: the benchmark generates the text and leaves it in $text for the peers.
csv=$(TMPDIR="$dir" KORVEL_MAIL_BENCH_FILE="$text" "$bench" \
  --benchmark_filter='^BM_(ReformatQuoted|ReplaceAll)/8388608' --benchmark_repetitions="$runs" \
  --benchmark_format=csv 2>/dev/null)
korvel_reformat_rate=$(korvel_rate BM_ReformatQuoted/8388608)
korvel_replace_rate=$(korvel_rate BM_ReplaceAll/8388608)
size=$(stat -c %s "$text")

peer_reformat() { fmt -w 72 -p '> ' "$text" >"$dir/fmt.out"; }
peer_replace() { sed 's/abc/XYZW/g' "$text" >"$dir/sed.out"; }
peer_reformat_rate=$(best_rate peer_reformat)
peer_replace_rate=$(best_rate peer_replace)

report() {
  awk -v what="$1" -v peer="$2" -v k="$3" -v p="$4" 'BEGIN {
    printf "%-11s korvel %8.1f MiB/s   %-4s %8.1f MiB/s   ratio %.2f\n", what, k / 1048576, peer, p / 1048576, k / p }'
}
echo "8 MiB of quoted mail, best of $runs runs each"
report reformat fmt "$korvel_reformat_rate" "$peer_reformat_rate"
report replace-all sed "$korvel_replace_rate" "$peer_replace_rate"
awk -v r1k="$korvel_reformat_rate" -v r1p="$peer_reformat_rate" -v r2k="$korvel_replace_rate" -v r2p="$peer_replace_rate" \
  'BEGIN { printf "reformat_vs_fmt=%.2f replaceall_vs_sed=%.2f\n", r1k / r1p, r2k / r2p }'
