#!/usr/bin/env bash
# The buddy delivers a reminder on the desktop, end to end: Zivo on a virtual
# display (Xvfb, no window manager) on a private session bus, with a
# notification server of the test's own that records every Notify call. A
# reminder in the document is due half a minute after start: the strip shows
# the buddy moving, the pre-roll asks for the entrance overlay about seven
# seconds before the due time and he climbs, the pop-up shows the card and
# reports its hit rectangles, the notification names a 240 x 300 picture of
# the buddy, and Zivo keeps running.
#   zivo_buddy_delivers.sh ZIVO [SCREENSHOT-FOLDER]
set -euo pipefail

zivo="$1"
shots="${2:-}"
here="$(cd "$(dirname "$0")" && pwd)"
title="Water the plants $$"

source "$here/../../testing/virtual_desktop/virtual_desktop.sh"
source "$here/desktop_session.sh"
failed() {
  echo "$1" >&2
  echo "--- Zivo" >&2; tail -n 60 "$work/zivo.log" >&2 || true
  echo "--- notifications" >&2; cat "$work/notify.jsonl" >&2 2>/dev/null || true
  exit 1
}

start_xvfb

start_notification_server

# Seconds since the epoch, to the millisecond, and arithmetic on them.
clock() { date '+%s.%3N'; }
calc() { awk "BEGIN { printf \"%.3f\", $1 }"; }
holds() { awk "BEGIN { exit !($1) }"; }
start="$(clock)"
due_epoch="$(calc "$start + 30")"
due="$(date -d "@$due_epoch" '+%Y-%m-%dT%H:%M:%S.%3N')"
write_one_reminder e2ebuddy1 "$title" "$due"

# Zivo's log lines carry the wall clock: its own start, which a loaded machine
# can delay by seconds, says nothing of when it asked for what.
export ZIVO_CHANNEL_TRACE=1 QT_MESSAGE_PATTERN='[%{time yyyy-MM-dd HH:mm:ss.zzz}] %{message}'
"$zivo" >"$work/zivo.log" 2>&1 &
zivo_pid=$!
pids+=($zivo_pid)

# Waits until the epoch second given.
until_time() { local wait; wait="$(calc "$1 - $(clock)")"; [[ "$wait" == -* ]] || sleep "$wait"; }
shot() { import -display "$DISPLAY" -window root "$work/$1.png"; }
# Seconds since the epoch at the first channel call of a method from the app.
called() {
  local at
  at="$(grep -E "zivo/native $1 app->host call" "$work/zivo.log" | head -n 1 | sed -E 's/^\[([^]]+)\].*/\1/')"
  [ -z "$at" ] || date -d "$at" '+%s.%3N'
}

# The strip: the buddy moves along the bottom band. His first hit rectangle
# says he is on the strip, the strip's first frame that he is on the screen,
# and his first stand or walk that the strip runner plays him, after the
# start's own work, which a loaded machine stretches over seconds without a
# frame; from then on his idle alone changes the picture within 1.5 s.
reported() {
  [ -n "$(called setBuddyHitRect)" ] && grep -qF 'window "Zivo Buddy" shows its first frame' "$work/zivo.log" &&
    grep -qE 'he stands still|he sets off along the strip' "$work/zivo.log"
}
wait_for 60 reported || failed "the strip never reported the buddy's hit rectangle or never showed him"
shot strip-a
sleep 1.5
shot strip
band=1280x144+0+656
moved="$(compare -metric AE -crop "$band" "$work/strip-a.png" "$work/strip.png" null: 2>&1 || true)"
[ "${moved%% *}" -gt 100 ] 2>/dev/null || failed "the strip did not change in 1.5 s (pixels changed: $moved)"

# The climb: the overlay is asked for about seven seconds before the due time.
# The log's times tell when; the script itself may run late on a loaded machine.
overlay_asked() { [ -n "$(called showBuddyOverlay)" ]; }
wait_for 60 overlay_asked || failed "no entrance overlay was asked for"
shot climb
overlay_at="$(called showBuddyOverlay)"
lead="$(calc "$due_epoch - $overlay_at")"
echo "the entrance overlay was asked for $lead s before the due time"
holds "$lead > 5 && $lead < 9.5" || failed "the overlay came $lead s before the due time, not about 7"

# The card: the pop-up shows it, not before the due time, and reports where it
# takes clicks.
popup_asked() { [ -n "$(called showReminderPopup)" ]; }
wait_for 60 popup_asked || failed "the pop-up was never asked for"
popup_at="$(called showReminderPopup)"
card_shown() {
  sed -n '/zivo\/native showReminderPopup app->host call/,$p' "$work/zivo.log" |
    grep "zivo/native setPopupHitRects app->host call" >/dev/null
}
wait_for 60 card_shown || failed "the card never reported its hit rectangles"
holds "$popup_at >= $due_epoch - 0.1" ||
  failed "the pop-up was asked for $(calc "$due_epoch - $popup_at") s before the due time"
until_time "$(calc "$due_epoch + 6")"
shot card

# The notification: the reminder's, with a picture of the buddy.
notified() { grep -qF "$title" "$work/notify.jsonl" 2>/dev/null; }
wait_for 10 notified || failed "no notification of the reminder"
picture="$(/usr/bin/python3 - "$work/notify.jsonl" "$title" <<'PY'
import json, struct, sys, urllib.parse
for line in open(sys.argv[1], encoding="utf-8"):
    call = json.loads(line)
    if sys.argv[2] not in call["summary"] + call["body"]:
        continue
    url = call["hints"].get("image-path", "")
    path = urllib.parse.urlparse(url).path if url.startswith("file:") else url
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    print("%dx%d" % struct.unpack(">II", head[16:24]))
    break
PY
)" || failed "the notification's image-path names no readable PNG"
[ "$picture" = "240x300" ] || failed "the notification's picture is $picture, not 240x300"
echo "the notification carried a $picture picture of the buddy"

kill -0 "$zivo_pid" 2>/dev/null || failed "Zivo stopped"
if [ -n "$shots" ]; then
  mkdir -p "$shots"
  cp "$work/strip.png" "$shots/desktop-strip.png"
  cp "$work/climb.png" "$shots/desktop-climb.png"
  cp "$work/card.png" "$shots/desktop-card.png"
fi
echo "the buddy delivered \"$title\""
