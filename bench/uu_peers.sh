#!/usr/bin/env bash
# Times sharutils uuencode and uudecode against Korvel's BM_UUEncode and BM_UUDecode on one file of
# 64 MiB of random bytes, in the same run, and prints Korvel's speed over the peer's (target: >= 1).
# Each side counts the raw file's bytes per second and keeps its best of several runs.
#   bench/uu_peers.sh [build-dir]      (default: build; korvel_bench must be built there)
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/peers_lib.sh
find_bench "${1:-}"
require_programs sharutils uuencode uudecode

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
size=$((64 * 1024 * 1024))
head -c "$size" /dev/urandom >"$dir/random.bin"

peer_encode() { uuencode "$dir/random.bin" random.bin >"$dir/peer.uue"; }
peer_decode() { uudecode -o "$dir/peer.out" "$dir/peer.uue"; }
peer_encode_rate=$(best_rate peer_encode)
peer_decode_rate=$(best_rate peer_decode)
cmp -s "$dir/random.bin" "$dir/peer.out" || { echo "uudecode did not restore the file" >&2; exit 1; }

# Korvel on the same file; its own files go to the same directory (the same file system).
csv=$(TMPDIR="$dir" KORVEL_UU_BENCH_FILE="$dir/random.bin" "$bench" \
  --benchmark_filter='^BM_UU(En|De)code' --benchmark_repetitions="$runs" --benchmark_format=csv 2>/dev/null)
korvel_encode_rate=$(korvel_rate BM_UUEncode)
korvel_decode_rate=$(korvel_rate BM_UUDecode)

report() {
  awk -v what="$1" -v k="$2" -v p="$3" 'BEGIN {
    printf "%-7s korvel %8.1f MiB/s   sharutils %8.1f MiB/s   ratio %.2f\n", what, k / 1048576, p / 1048576, k / p }'
}
echo "64 MiB of random bytes, best of $runs runs each"
report encode "$korvel_encode_rate" "$peer_encode_rate"
report decode "$korvel_decode_rate" "$peer_decode_rate"
