#!/usr/bin/env bash
# Zivo on a virtual display (Xvfb) with dunst as the session's notification
# server: a reminder written into the reminders document before Zivo starts,
# due half a minute later, is shown by dunst. Runs on a private session bus
# (dbus-run-session), so it never reaches the desktop's own services.
#   zivo_shows_reminder.sh ZIVO [SCREENSHOT.png]
set -euo pipefail

zivo="$1"
screenshot="${2:-}"
title="Water the plants $$"
here="$(cd "$(dirname "$0")" && pwd)"

source "$here/../../testing/virtual_desktop/virtual_desktop.sh"
start_xvfb

dunst >"$work/dunst.log" 2>&1 &
pids+=($!)
# Only once dunst owns the name: an earlier call would have the bus start
# another server, one without the display.
wait_for 20 notifications_owned || { echo "dunst did not start" >&2; cat "$work/dunst.log" >&2; exit 1; }

# Due well after Zivo's start, also a slow one on a loaded machine: a
# reminder already due when Zivo starts is not notified.
due_epoch=$(($(date +%s) + 30))
due="$(date -d "@$due_epoch" '+%Y-%m-%dT%H:%M:%S.000')"
now="$(date '+%Y-%m-%dT%H:%M:%S.000')"
cat >"$XDG_DATA_HOME/Zivo/zivo_data.json" <<JSON
{
  "schemaVersion": 1,
  "savedAt": "$now",
  "reminders": [
    {"id": "xvfbcheck1", "title": "$title", "notes": "", "due": "$due", "repeat": {"kind": "none"},
     "createdAt": "$now", "completedAt": null, "snoozedUntil": null, "nudgeCount": 0,
     "notificationIds": [], "isAlarm": false}
  ],
  "settings": {}
}
JSON

"$zivo" >"$work/zivo.log" 2>&1 &
pids+=($!)

displayed() { [ "$(dunstctl count displayed 2>/dev/null || echo 0)" -gt 0 ]; }
if ! wait_for $((due_epoch + 30 - $(date +%s))) displayed; then
  echo "dunst showed no notification within 30 s of the due time" >&2
  echo "--- Zivo" >&2; cat "$work/zivo.log" >&2
  echo "--- dunst" >&2; cat "$work/dunst.log" >&2
  exit 1
fi
if [ -n "$screenshot" ]; then
  import -display "$DISPLAY" -window root "$screenshot"
fi

# Shown notifications move to dunst's history when closed; there the text can
# be read.
dunstctl close-all
in_history() { [ "$(dunstctl count history 2>/dev/null || echo 0)" -gt 0 ]; }
wait_for 10 in_history || { echo "dunst kept no closed notification in its history" >&2; exit 1; }
if ! dunstctl history | grep -qF "$title"; then
  echo "dunst showed a notification, but not the reminder's" >&2
  dunstctl history >&2
  exit 1
fi
echo "dunst showed the reminder \"$title\""
