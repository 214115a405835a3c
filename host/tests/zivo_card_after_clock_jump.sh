#!/usr/bin/env bash
# The buddy's card follows the wall clock: Zivo under libfaketime on a virtual
# display (Xvfb, no window manager) on a private session bus. The wall clock
# moves, the monotonic clock does not (FAKETIME_DONT_FAKE_MONOTONIC), as
# across a laptop's sleep or a clock set forward. A reminder is due ten
# minutes after the start; once Zivo runs, its clock is moved fifteen minutes
# forward: the pop-up shows the card with Done and Snooze within 60 s of the
# move, and only once.
#   zivo_card_after_clock_jump.sh ZIVO
set -euo pipefail

zivo="$1"
here="$(cd "$(dirname "$0")" && pwd)"
title="Stretch your legs $$"
faketime_lib=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1

source "$here/../../testing/virtual_desktop/virtual_desktop.sh"
source "$here/desktop_session.sh"
failed() {
  echo "$1" >&2
  echo "--- Zivo" >&2; grep -v 'zivo/window setShape' "$work/zivo.log" | tail -n 60 >&2 || true
  exit 1
}
[ -r "$faketime_lib" ] || failed "libfaketime is not installed ($faketime_lib)"

start_xvfb

start_notification_server

due="$(date -d '+10 minutes' '+%Y-%m-%dT%H:%M:%S.000')"
write_one_reminder e2ejump1 "$title" "$due"

# Zivo's clock: the real one until the file says otherwise, read again at
# most once a second.
echo "+0" >"$work/faketime.rc"
export ZIVO_CHANNEL_TRACE=1
LD_PRELOAD="$(preload_into "$zivo" "$faketime_lib")" FAKETIME_TIMESTAMP_FILE="$work/faketime.rc" FAKETIME_DONT_FAKE_MONOTONIC=1 \
  FAKETIME_CACHE_DURATION=1 "$zivo" >"$work/zivo.log" 2>&1 &
zivo_pid=$!
pids+=($zivo_pid)

started() { grep -qF 'window "Zivo Buddy" shows its first frame' "$work/zivo.log"; }
wait_for 90 started || failed "Zivo never showed its buddy strip"
popups() { grep -c "zivo/native showReminderPopup app->host call" "$work/zivo.log" || true; }
[ "$(popups)" = 0 ] || failed "the card came before its time"

echo "+15m" >"$work/faketime.rc"
moved=$SECONDS

# The card: the pop-up asked for with the reminder, its hit rectangles (Done,
# Snooze, Dismiss) reported once it shows.
card_shown() {
  sed -n '/zivo\/native showReminderPopup app->host call/,$p' "$work/zivo.log" |
    grep -q "zivo/native setPopupHitRects app->host call"
}
wait_for 75 card_shown || failed "no card within 75 s of the clock moving forward"
took=$((SECONDS - moved))
echo "the card showed $took s after the clock moved 15 minutes forward"
[ "$took" -le 60 ] || failed "the card took $took s, more than 60 s"

# Once: a later look at the clock does not deliver it again.
sleep 40
[ "$(popups)" = 1 ] || failed "the pop-up was asked for $(popups) times, not once"
kill -0 "$zivo_pid" 2>/dev/null || failed "Zivo stopped"
echo "the card for \"$title\" showed once after the clock moved"
