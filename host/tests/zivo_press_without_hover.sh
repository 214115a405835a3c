#!/usr/bin/env bash
# A press with no motion before it, as a touch screen, a pen or a tablet
# gives: under Xvfb with openbox, on a private session bus, one
# `xdotool mousemove X Y click 1` on a room button of the home window opens the room, and one on the
# card's "Done!" completes the reminder. Zivo runs as in a Wayland session
# with XWayland: it must choose X11 itself.
#   zivo_press_without_hover.sh ZIVO [SCREENSHOT-FOLDER]
set -euo pipefail

zivo="$1"
shots="${2:-}"
here="$(cd "$(dirname "$0")" && pwd)"
title="Drink some water $$"
root_colour=2e6b8a

source "$here/../../testing/virtual_desktop/virtual_desktop.sh"
source "$here/desktop_session.sh"
failed() {
  echo "$1" >&2
  import -display "$DISPLAY" -window root "$work/failure.png" 2>/dev/null || true
  for w in $(xdotool search --name Zivo 2>/dev/null); do
    echo "window $w \"$(xdotool getwindowname "$w")\" $(xwininfo -id "$w" | grep -E 'Map State|Absolute' | tr -s ' \n' ' ')" >&2
  done
  echo "--- Zivo" >&2; grep -v 'zivo/window setShape' "$work/zivo.log" | tail -n 80 >&2 || true
  if [ -n "$shots" ]; then mkdir -p "$shots"; cp "$work"/*.png "$shots/" 2>/dev/null || true; fi
  exit 1
}

start_xvfb

/usr/bin/python3 "$here/x_root.py" paint "$root_colour"

start_openbox

start_notification_server

due="$(date -d '+35 seconds' '+%Y-%m-%dT%H:%M:%S.000')"
write_one_reminder e2epress1 "$title" "$due"

# A Wayland session whose compositor offers XWayland on DISPLAY.
export WAYLAND_DISPLAY=wayland-zivo-test XDG_SESSION_TYPE=wayland ZIVO_CHANNEL_TRACE=1
"$zivo" >"$work/zivo.log" 2>&1 &
zivo_pid=$!
pids+=($zivo_pid)

# Zivo's log: a channel call the app made, or a line of its own.
called() { grep -q "zivo/native $1 app->host call" "$work/zivo.log"; }
logged() { grep -qF -- "$1" "$work/zivo.log"; }
# The server has the window's first frame since it was shown.
first_frame() { logged "window \"$1\" shows its first frame"; }
window_of() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
origin_of() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$(window_of "$1")")"
  echo "$X $Y"
}
shot() { import -display "$DISPLAY" -window root "$work/$1.png"; }
# The pointer rests on the bare desktop long enough for every poll of it
# (15 times a second at the slowest) to let the mouse through.
rest_away() { xdotool mousemove 4 4; sleep 1; }

# The home window: the notes room's button, the second in the room bar, where
# it stays once the window has unfolded.
unfolded() { first_frame Zivo && logged "Zivo: the window has unfolded"; }
wait_for 120 unfolded || failed "the home window never showed unfolded"
grep -q "A Wayland session: Zivo shows its windows through XWayland" "$work/zivo.log" ||
  failed "Zivo did not say that it goes through XWayland"
read -r hx hy <<<"$(origin_of Zivo)"
rest_away
shot home-before
xdotool mousemove $((hx + 280)) $((hy + 216)) click 1
wait_for 30 logged "Zivo: the notes room opens" || failed "one press on the notes button did not open the room"
shot home-after
echo "one press opened the notes room"

# The card: "Done!" at the foot of the card, once its buttons have come in.
card_ready() {
  called showReminderPopup && first_frame 'Zivo Reminder' && logged "Zivo: the reminder card shows its buttons"
}
wait_for 150 card_ready || failed "the card with its buttons never showed"
read -r px py <<<"$(origin_of 'Zivo Reminder')"
rest_away
shot card
grep -q '"completedAt": null' "$XDG_DATA_HOME/Zivo/zivo_data.json" || failed "the reminder was done before the press"
xdotool mousemove $((px + 87)) $((py + 385)) click 1
done_() { ! grep -q '"completedAt": null' "$XDG_DATA_HOME/Zivo/zivo_data.json"; }
wait_for 30 done_ || failed "one press on \"Done!\" did not complete the reminder"
echo "one press on \"Done!\" completed \"$title\""

kill -0 "$zivo_pid" 2>/dev/null || failed "Zivo stopped"
if [ -n "$shots" ]; then
  mkdir -p "$shots"
  cp "$work"/*.png "$shots/"
fi
