#!/usr/bin/env bash
# The strip buddy as assistive technology sees him: under Xvfb, on a private
# session bus with the accessibility bus, a screen reader's client finds one
# push button named by his label, and pressing it makes him say his tap line
# (he holds the microphone while he speaks), just as a click on him does.
#   zivo_buddy_accessible.sh ZIVO [SCREENSHOT-FOLDER]
set -euo pipefail

zivo="$1"
shots="${2:-}"
here="$(cd "$(dirname "$0")" && pwd)"
label_end="Click to play, or drag him to carry him."

source "$here/../../testing/virtual_desktop/virtual_desktop.sh"
failed() {
  echo "$1" >&2
  import -display "$DISPLAY" -window root "$work/failure.png" 2>/dev/null || true
  echo "--- Zivo" >&2; grep -v 'zivo/window setShape' "$work/zivo.log" | tail -n 60 >&2 || true
  if [ -n "$shots" ]; then mkdir -p "$shots"; cp "$work"/*.png "$shots/" 2>/dev/null || true; fi
  exit 1
}

start_xvfb

start_accessibility_bus

now="$(date '+%Y-%m-%dT%H:%M:%S.000')"
cat >"$XDG_DATA_HOME/Zivo/zivo_data.json" <<JSON
{"schemaVersion": 1, "savedAt": "$now", "reminders": [], "settings": {"hasSeenIntro": true}}
JSON

export ZIVO_CHANNEL_TRACE=1
"$zivo" >"$work/zivo.log" 2>&1 &
zivo_pid=$!
pids+=($zivo_pid)

called() { grep -q "zivo/native $1 app->host call" "$work/zivo.log"; }
holds() { grep -c "zivo/voice hold app->host call" "$work/zivo.log" || true; }
wait_for 60 called setBuddyHitRect || failed "the strip never placed the buddy"
sleep 2

found() { /usr/bin/python3 "$here/accessible_buddy.py" find "$label_end" >"$work/box"; }
wait_for 240 found || failed "no push button named \"… $label_end\" on the accessibility bus"
read -r bx by bw bh button_bus button_path <"$work/box"
echo "the buddy's button: $bw x $bh at ($bx, $by)"

# A click on him: his tap line, with the microphone held while he says it.
before="$(holds)"
xdotool mousemove $((bx + bw / 2)) $((by + bh / 2)) click 1
clicked() { [ "$(holds)" -gt "$before" ]; }
wait_for 60 clicked || failed "a click on the buddy said no tap line"
import -display "$DISPLAY" -window root "$work/buddy-clicked.png"
xdotool mousemove 4 4
# While he still speaks that line the bus may not answer: the press is made
# once he has said it and given the microphone back.
said() { [ "$(holds)" -ge $((before + 2)) ]; }
wait_for 60 said || failed "the buddy never ended his tap line"

# The press action of his button: the same.
before="$(holds)"
/usr/bin/python3 "$here/accessible_buddy.py" press "$button_bus" "$button_path" || failed "his button has no press action"
pressed() { [ "$(holds)" -gt "$before" ]; }
wait_for 60 pressed || failed "pressing his button said no tap line"
echo "pressing the buddy's button made him speak, as a click does"

kill -0 "$zivo_pid" 2>/dev/null || failed "Zivo stopped"
if [ -n "$shots" ]; then
  mkdir -p "$shots"
  cp "$work"/*.png "$shots/"
fi
