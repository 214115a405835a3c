#!/usr/bin/env bash
# The reminder card in the host's pop-up panel on a virtual display: Zivo
# (the host program alone; the home window stays offline) starts with a fresh
# HOME whose reminders document holds one reminder due in DELAY seconds; the
# screen is shot once the buddy stands on the pop-up's card.
#   popup_card.sh [BUILD] [OUT] [DELAY]
# Under a display of its own: xvfb-run -a -s "-screen 0 1440x900x24" popup_card.sh
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../../../.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
out="$(mkdir -p "${2:-$root/out}" && cd "${2:-$root/out}" && pwd)"
delay="${3:-25}"
[ -n "${DISPLAY:-}" ] || { echo "popup_card: no DISPLAY; run it under xvfb-run -a" >&2; exit 1; }

source "$root/testing/virtual_desktop/virtual_desktop.sh"
start_session_bus

due="$(date -d "+$delay seconds" +%Y-%m-%dT%H:%M:%S)"
now="$(date +%Y-%m-%dT%H:%M:%S)"
cat >"$XDG_DATA_HOME/Zivo/zivo_data.json" <<JSON
{"reminders": [{"id": "r1", "title": "Water the plants", "notes": "", "due": "$due",
  "createdAt": "$now", "completedAt": null, "snoozedUntil": null,
  "nudgeCount": 0, "notificationIds": [], "isAlarm": false}],
 "settings": {"hasSeenIntro": true}}
JSON

"$build/host/Zivo" >"$work/zivo.log" 2>&1 &
pids+=($!)

shot() { import -window root "$out/$1"; }
sleep "$((delay + 12))"
shot popup-card.png
echo "popup_card: shots in $out"
