#!/bin/sh
# The real korvel program from outside, as a mail program runs it (under an X server, where every
# message box it shows is answered by a key press):
#   - a file locked by another editor: the error box, then exit status 1;
#   - korvel -P over an existing PDF: Escape (No) leaves the PDF alone, Return (Yes, then wrap) prints it;
#     both end with status 0 and store no minimised window state.
# Usage: start_and_print_checks.sh KORVEL WORKDIR
set -u
korvel=$1
work=$2
rm -rf "$work" && mkdir -p "$work" || exit 2
export XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb
fail=0

# Runs korvel with the arguments, pressing Key in every window but the main one until it ends; prints
# the exit status.
answered() {
  key=$1
  shift
  "$korvel" "$@" &
  pid=$!
  tries=0
  while kill -0 "$pid" 2>/dev/null && [ "$tries" -lt 60 ]; do
    sleep 0.5
    for window in $(xdotool search --onlyvisible --name . 2>/dev/null); do
      xdotool windowfocus "$window" key "$key" 2>/dev/null
    done
    tries=$((tries + 1))
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid"
    echo "korvel did not end" >&2
  fi
  wait "$pid"
}

check() {
  if [ "$1" != "$2" ]; then
    echo "FAILED: $3 (got $1, expected $2)" >&2
    fail=1
  fi
}

printf 'Dear all,\nsee https://example.org/a-b\n' >"$work/locked mail.txt"
# The lock is held on this shell's own open of the file, as another editor would hold it.
exec 9<"$work/locked mail.txt"
flock -x 9
answered Return "$work/locked mail.txt"
check "$?" 1 "a file locked by another editor ends with status 1"
exec 9<&-

printf 'Gr\374\337e\n' >"$work/letter.txt"
printf 'the PDF of last week' >"$work/letter.pdf"
answered Escape -P "$work/letter.txt"
check "$?" 0 "-P answered No ends with status 0"
check "$(cat "$work/letter.pdf")" "the PDF of last week" "No leaves the existing PDF"
answered Return -P "$work/letter.txt"
check "$?" 0 "-P answered Yes ends with status 0"
check "$(head -c 4 "$work/letter.pdf")" "%PDF" "Yes replaces the PDF"
check "$(grep -c '^State=1' "$work/config/korvel/korvel.ini")" 0 "-P stores no minimised window state"
exit "$fail"
