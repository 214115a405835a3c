#!/usr/bin/env bash
# The reminder card by keyboard, as a user meets it under Xvfb with openbox
# (no compositing manager), on a private session bus. A window the user types
# into has the keyboard when the card appears: the card takes none of it and
# refuses the focus by itself. A click on the card's bubble gives it the
# keyboard; from there only keys: Tab moves through Done!, Snooze and Dismiss,
# each Tab showing (the buttons' row looks different at each stop), Enter on
# Snooze opens the chips, Tab moves through them showing, Escape closes them,
# and Custom… opens the dialog, which keeps the keyboard: Tab and Space from
# any of its controls snooze for the time it shows or not at all, never for a
# chip behind it. The reminder ends snoozed for the 20 minutes the dialog
# showed, and the card refuses the focus again.
#   zivo_card_by_keyboard.sh ZIVO TEST-TARGET [SCREENSHOT-FOLDER]
set -euo pipefail

zivo="$1"
target="$2"
shots="${3:-}"
here="$(cd "$(dirname "$0")" && pwd)"
title="Water the plants $$"
root_colour=2e6b8a

source "$here/../../testing/virtual_desktop/virtual_desktop.sh"
source "$here/desktop_session.sh"
failed() {
  echo "$1" >&2
  import -display "$DISPLAY" -window root "$work/failure.png" 2>/dev/null || true
  echo "--- document" >&2; cat "$XDG_DATA_HOME/Zivo/zivo_data.json" >&2 || true
  echo "--- Zivo" >&2; grep -v 'zivo.engine.channel' "$work/zivo.log" | tail -n 60 >&2 || true
  if [ -n "$shots" ]; then mkdir -p "$shots"; cp "$work"/*.png "$shots/" 2>/dev/null || true; fi
  exit 1
}

start_xvfb
/usr/bin/python3 "$here/x_root.py" paint "$root_colour"
start_openbox
start_notification_server

due="$(date -d '+35 seconds' '+%Y-%m-%dT%H:%M:%S.000')"
write_one_reminder e2ekeys1 "$title" "$due"
export ZIVO_CHANNEL_TRACE=1
"$zivo" >"$work/zivo.log" 2>&1 &
zivo_pid=$!
pids+=($zivo_pid)

logged() { grep -qF -- "$1" "$work/zivo.log"; }
unfolded() { logged 'window "Zivo" shows its first frame' && logged "Zivo: the window has unfolded"; }
wait_for 60 unfolded || failed "the home window never showed"

# The window the user is typing into, away from the card's corner.
"$target" --out "$work/typed.txt" >"$work/target.log" 2>&1 &
pids+=($!)
window_of() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
target_shown() { [ -n "$(window_of 'Zivo Test Target')" ]; }
wait_for 20 target_shown || failed "the window to type into did not show"
typing="$(window_of 'Zivo Test Target')"
xdotool windowmove "$typing" 40 40
sleep 0.5
xdotool windowactivate "$typing"
active_is() { xprop -root _NET_ACTIVE_WINDOW | grep -qi "$(printf '0x%x' "$1")"; }
wait_for 10 active_is "$typing" || failed "the window to type into did not take the keyboard"
xdotool type --delay 50 "abc"

called() { grep -q "zivo/native $1 app->host call" "$work/zivo.log"; }
lines() { grep -c "$1" "$2" || true; }
shot() { import -display "$DISPLAY" -window root "$work/$1.png"; }
hit_rects() { lines 'setPopupHitRects app->host call' "$work/zivo.log"; }
changed() { [ "$(hit_rects)" -gt "$1" ]; }
snoozed() { ! grep -q '"snoozedUntil": null' "$XDG_DATA_HOME/Zivo/zivo_data.json"; }
accepts_input() { xprop -id "$popup" WM_HINTS | grep -q 'accepts input or input focus: True'; }

card_ready() {
  called showReminderPopup && logged 'window "Zivo Reminder" shows its first frame' &&
    logged "Zivo: the reminder card shows its buttons"
}
wait_for 150 card_ready || failed "the card with its buttons never showed"
popup="$(window_of 'Zivo Reminder')"
eval "$(xdotool getwindowgeometry --shell "$popup")"
sleep 1

# Shown, the card leaves the keyboard where it was.
accepts_input && failed "the card asks for the keyboard as it shows"
active_is "$typing" || failed "the card took the keyboard from the window being typed into"
xdotool type --delay 50 "def"
typed_all() { [ "$(cat "$work/typed.txt" 2>/dev/null)" = abcdef ]; }
wait_for 10 typed_all || failed "keys typed while the card showed went elsewhere: $(cat "$work/typed.txt")"

# The part of the card where the buttons (or the chips) are: the buddy stands
# above it and moves; this part changes only as the keyboard moves.
rows() {
  shot "$1"
  convert "$work/$1.png" -crop "${WIDTH}x$2+$X+$((Y + HEIGHT - $2))" +repage "$work/$1-rows.png"
}
differs() { [ "$(compare -metric AE "$work/$1-rows.png" "$work/$2-rows.png" null: 2>&1 || true)" -gt 20 ]; }
moved_on() { rows "$1" "$band" && differs "$last" "$1"; }
step() {  # step NAME KEY... : presses the keys, then the rows must come to differ from the last shot
  local name="$1"
  shift
  xdotool key "$@"
  sleep 0.6
  # A busy machine may paint the change later than the shot.
  wait_for 10 moved_on "$name" || failed "no change shows where the keyboard went after $* ($last → $name)"
  last="$name"
}

band=64
rows before "$band"
last=before
# A click on the bubble, which is no button: the card has the keyboard.
xdotool mousemove $((X + WIDTH / 2)) $((Y + 30)) click 1
wait_for 10 active_is "$popup" || failed "a click on the card did not give it the keyboard"
xdotool mousemove 4 4
sleep 0.6
rows focused "$band"
differs before focused || failed "nothing shows which button has the keyboard after the click"
last=focused
step tab-1 Tab
step tab-2 Tab
step back-1 shift+Tab

# Enter on Snooze: the chips.
calls="$(hit_rects)"
xdotool key Return
wait_for 10 changed "$calls" || failed "Enter on Snooze did not open the chips"
sleep 0.6
band=200
rows chips "$band"
last=chips
step chip-2 Tab
step chip-3 Tab
step chip-4 Tab
calls="$(hit_rects)"
xdotool key Escape
wait_for 10 changed "$calls" || failed "Escape did not close the chips"
sleep 0.6
snoozed && failed "Escape snoozed the reminder"

# Again, and on to Custom…
calls="$(hit_rects)"
xdotool key Return
wait_for 10 changed "$calls" || failed "Enter on Snooze did not open the chips again"
sleep 0.4
xdotool key Tab Tab Tab
calls="$(hit_rects)"
xdotool key Return
wait_for 10 changed "$calls" || failed "Enter on Custom… did not open the dialog"
sleep 0.6
shot dialog

# The dialog at "4 hours": four Tabs and Space land on Cancel, which snoozes
# nothing and closes it.
xdotool key End
sleep 0.3
calls="$(hit_rects)"
xdotool key Tab Tab Tab Tab space
wait_for 10 changed "$calls" || failed "Space on Cancel after four Tabs did not close the dialog"
sleep 1
snoozed && failed "four Tabs and Space from the dialog's slider snoozed the reminder"
# The keyboard is back on Custom…: Space opens the dialog again.
calls="$(hit_rects)"
xdotool key space
wait_for 10 changed "$calls" || failed "Space on Custom… did not open the dialog again"
sleep 0.6
# From 45 minutes down to 20; three Tabs come round to the slider, where
# Space does nothing.
xdotool key Left Left Left Left Left
sleep 0.3
shot twenty
xdotool key Tab Tab Tab space
sleep 1
snoozed && failed "three Tabs and Space from the dialog's slider snoozed the reminder"
# Shift+Tab from the slider is Snooze.
answered="$(date +%s)"
xdotool key shift+Tab space
wait_for 30 snoozed || failed "Space on the dialog's Snooze did not snooze the reminder"
until_text="$(grep -o '"snoozedUntil": "[^"]*"' "$XDG_DATA_HOME/Zivo/zivo_data.json" | cut -d'"' -f4)"
until_epoch="$(date -d "${until_text%.*}" +%s)"
minutes=$(((until_epoch - answered + 30) / 60))
[ "$minutes" = 20 ] || failed "snoozed until $until_text, $minutes minutes later, not the 20 the dialog showed"

# The card goes, and refuses the keyboard again for the next time it shows.
card_gone() { ! xdotool search --onlyvisible --name '^Zivo Reminder$' >/dev/null 2>&1; }
wait_for 60 card_gone || failed "the card did not go after the snooze"
accepts_input && failed "the card still takes the keyboard after it went"
kill -0 "$zivo_pid" 2>/dev/null || failed "Zivo stopped"
echo "the card took the keyboard only when clicked, showed it at every stop and snoozed for the 20 minutes shown"
if [ -n "$shots" ]; then
  mkdir -p "$shots"
  for f in "$work"/*.png; do cp "$f" "$shots/card-keys-$(basename "$f")"; done
fi
