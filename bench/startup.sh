#!/bin/sh
# Start-up time of the real program: korvel is started under Xvfb on a 4 KiB file and on a generated
# 1 GiB file, RUNS times each; the time from the start until the window has painted the text is
# measured (the program's KORVEL_STARTUP_PROBE report), and after the 1 GiB file is laid out to its end
# the program's resident memory. The last line is "startup_ratio=R rss_mib=M layout_s=T": the median time
# on 1 GiB over the median on 4 KiB, the largest resident memory after the 1 GiB layout, and the median
# seconds from the start until the 1 GiB text was laid out to its end.
# KORVEL_STARTUP_TEXT=utf8 takes UTF-8 mail text instead of ASCII (German, Japanese, an emoji), which
# the program decides is UTF-8 from its first MiB.
# Usage: bench/startup.sh [build-dir]   (RUNS=5 by default; KORVEL_STARTUP_SIZE_MIB=1024)
set -eu
build=${1:-build}
korvel=$build/src/app/korvel
runs=${RUNS:-5}
big_mib=${KORVEL_STARTUP_SIZE_MIB:-1024}
text=${KORVEL_STARTUP_TEXT:-ascii}
[ -x "$korvel" ] || { echo "no korvel program in $build (build it first)" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "Xvfb is needed" >&2; exit 1; }

work=$(mktemp -d)
display=:$((90 + $$ % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT INT TERM
sleep 1

# Mail-like text: quoted and plain lines of different lengths.
line() {
  if [ "$text" = utf8 ]; then
    printf '%s\n' "> Zitat aus der Nachricht, auf die das antwortet: Grüße aus der Straße, für Jörg." \
      "Die Antwort, ein wenig kürzer als die zitierten Zeilen darüber – mit 日本語のメール本文。" "" \
      "Ein weiterer Absatz: am 2026-12-25 um 10:30 €, siehe https://example.org/größe-ändern 👍"
    return
  fi
  printf '%s\n' "> Quoted text from the message this answers, wrapped at seventy-odd columns as mail is." \
    "Plain text of the answer, a little shorter than the quoted lines above it." "" \
    "Another paragraph: dates 2026-12-25, numbers 1234567890, and punctuation (;:,.!?)."
}
line | head -c 4096 > "$work/small.txt"
while [ "$(wc -c < "$work/small.txt")" -lt 4096 ]; do line >> "$work/small.txt"; done
head -c 4096 "$work/small.txt" > "$work/small4k.txt"
yes "$(line)" | head -c $((big_mib * 1024 * 1024)) > "$work/big.txt"

# One run: prints "<milliseconds to the first paint> <resident KiB after the layout> <milliseconds to
# the end of the layout>".
run() {
  start=$(date +%s%N)
  err=$(DISPLAY=$display KORVEL_STARTUP_PROBE=1 XDG_CONFIG_HOME=$work/config timeout 600 "$korvel" "$1" 2>&1 >/dev/null || true)
  paint=$(printf '%s\n' "$err" | sed -n 's/^korvel-first-paint-ns=//p' | head -1)
  rss=$(printf '%s\n' "$err" | sed -n 's/^korvel-layout-done rss_kib=\([0-9]*\).*/\1/p' | head -1)
  laid=$(printf '%s\n' "$err" | sed -n 's/^korvel-layout-done .*ns=//p' | head -1)
  [ -n "$paint" ] || { echo "no first paint reported: $err" >&2; exit 1; }
  echo "$(( (paint - start) / 1000000 )) ${rss:-0} $(( (${laid:-$start} - start) / 1000000 ))"
}

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: > "$work/small.times"; : > "$work/big.times"; : > "$work/big.rss"; : > "$work/big.layout"
i=0
while [ $i -lt "$runs" ]; do
  set -- $(run "$work/small4k.txt"); echo "$1" >> "$work/small.times"
  set -- $(run "$work/big.txt"); echo "$1" >> "$work/big.times"; echo "$2" >> "$work/big.rss"; echo "$3" >> "$work/big.layout"
  echo "run $((i + 1)): 4 KiB $(tail -1 "$work/small.times") ms, $big_mib MiB $(tail -1 "$work/big.times") ms, rss $(( $(tail -1 "$work/big.rss") / 1024 )) MiB, laid out in $(tail -1 "$work/big.layout") ms"
  i=$((i + 1))
done
small=$(median < "$work/small.times")
big=$(median < "$work/big.times")
rss=$(sort -n "$work/big.rss" | tail -1)
laid=$(median < "$work/big.layout")
echo "median first paint: 4 KiB ${small} ms, $big_mib MiB ${big} ms"
awk -v b="$big" -v s="$small" -v r="$rss" -v l="$laid" \
  'BEGIN { printf "startup_ratio=%.2f rss_mib=%.1f layout_s=%.3f\n", b / (s > 0 ? s : 1), r / 1024, l / 1000 }'
