#!/usr/bin/env bash
# Snooze → Custom… on the reminder card, as a user meets it: under Xvfb with
# openbox, without a compositing manager or with xcompmgr, on a private
# session bus. An X client of the test's own lies under the pop-up. The
# dialog's title reads on its card (its pixels differ from each other and
# from the desktop), its slider goes to the end by a drag and three steps
# back by the keys, Enter snoozes, and the reminder is stored snoozed for
# those 225 minutes; the window under the dialog gets none of these clicks,
# though a click beside the card reaches it.
#   zivo_custom_snooze.sh ZIVO bare|composited [SCREENSHOT-FOLDER]
set -euo pipefail

zivo="$1"
mode="$2"
shots="${3:-}"
here="$(cd "$(dirname "$0")" && pwd)"
title="Stretch your legs $$"
root_colour=2e6b8a

source "$here/../../testing/virtual_desktop/virtual_desktop.sh"
source "$here/desktop_session.sh"
failed() {
  echo "$mode: $1" >&2
  import -display "$DISPLAY" -window root "$work/failure.png" 2>/dev/null || true
  echo "--- clicks" >&2; cat "$work/clicks.log" >&2 || true
  echo "--- document" >&2; cat "$XDG_DATA_HOME/Zivo/zivo_data.json" >&2 || true
  echo "--- Zivo" >&2; grep -v 'zivo.engine.channel' "$work/zivo.log" | tail -n 60 >&2 || true
  if [ -n "$shots" ]; then mkdir -p "$shots"; cp "$work"/*.png "$shots/" 2>/dev/null || true; fi
  exit 1
}

start_xvfb
/usr/bin/python3 "$here/x_root.py" paint "$root_colour"

start_openbox

[ "$mode" = composited ] && start_compositor

start_notification_server

due="$(date -d '+35 seconds' '+%Y-%m-%dT%H:%M:%S.000')"
write_one_reminder e2esnooze1 "$title" "$due"

export ZIVO_CHANNEL_TRACE=1
"$zivo" >"$work/zivo.log" 2>&1 &
zivo_pid=$!
pids+=($zivo_pid)

called() { grep -q "zivo/native $1 app->host call" "$work/zivo.log"; }
logged() { grep -qF -- "$1" "$work/zivo.log"; }
lines() { grep -c "$1" "$2" || true; }
window_of() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
shot() { import -display "$DISPLAY" -window root "$work/$1.png"; }
rest_away() { xdotool mousemove 4 4; sleep 1; }
presses() { lines '^press' "$work/clicks.log"; }

card_ready() {
  called showReminderPopup && logged 'window "Zivo Reminder" shows its first frame' &&
    logged "Zivo: the reminder card shows its buttons"
}
wait_for 150 card_ready || failed "the card with its buttons never showed"
eval "$(xdotool getwindowgeometry --shell "$(window_of 'Zivo Reminder')")"

# The window under the pop-up, in the desktop's colour.
: >"$work/clicks.log"
/usr/bin/python3 "$here/click_catcher.py" "$X" "$Y" "$WIDTH" "$HEIGHT" "$root_colour" "$work/clicks.log" \
  2>"$work/catcher.log" &
pids+=($!)
catcher_mapped() { grep -q '^mapped' "$work/clicks.log"; }
wait_for 20 catcher_mapped || failed "the click catcher did not show"
rest_away

# "Snooze" in the card's row of buttons, then "Custom…" in the chooser: each
# changes where the pop-up takes clicks.
hit_rects() { lines 'setPopupHitRects app->host call' "$work/zivo.log"; }
changed() { [ "$(hit_rects)" -gt "$1" ]; }
calls="$(hit_rects)"
xdotool mousemove $((X + 206)) $((Y + 386)) click 1
wait_for 10 changed "$calls" || failed "\"Snooze\" did not open the chooser"
rest_away
shot chooser
# Beside the card: the window under it has the click.
before="$(presses)"
xdotool mousemove $((X + 10)) $((Y + 150)) click 1
reached() { [ "$(presses)" -gt "$before" ]; }
wait_for 10 reached || failed "a click beside the card did not reach the window under it"
calls="$(hit_rects)"
xdotool mousemove $((X + 291)) $((Y + 347)) click 1
wait_for 10 changed "$calls" || failed "the pop-up's click area did not change as the dialog opened"
rest_away
before="$(presses)"

# The title's band on the dialog's card: drawn, in more than one colour, and
# not the desktop showing through.
title_reads() {
  shot dialog
  convert "$work/dialog.png" -crop 200x18+$((X + 100))+$((Y + 160)) +repage "$work/title.png"
  colours="$(identify -format '%k' "$work/title.png")"
  spread="$(convert "$work/title.png" -colorspace Gray -format '%[fx:int(1000*standard_deviation)]' info:)"
  desktop="$(/usr/bin/python3 "$here/screen_colours.py" "$work/dialog.png" "$root_colour" \
    $((X + 100)) $((Y + 160)) 200 18 | sed -E 's/root=([0-9]+) .*/\1/')"
  [ "$colours" -gt 8 ] && [ "$spread" -gt 100 ] && [ "$desktop" -lt 50 ]
}
wait_for 20 title_reads ||
  failed "the dialog's title does not read on its card ($colours colours, spread $spread/1000, $desktop pixels of the desktop)"

# The slider's knob at 45 minutes, dragged past the end of its track: 240.
xdotool mousemove $((X + 118)) $((Y + 227))
sleep 0.3
xdotool mousedown 1
for step in 20 60 120 180 240; do
  xdotool mousemove $((X + 118 + step)) $((Y + 227))
  sleep 0.1
done
xdotool mouseup 1
sleep 0.5
# And a plain click on the card's title, which is nothing to press.
xdotool mousemove $((X + 200)) $((Y + 170)) click 1
sleep 0.5
# The dialog has the keyboard: three steps back by the keys, 225 minutes;
# Enter snoozes.
popup="$(window_of 'Zivo Reminder')"
active() { xprop -root _NET_ACTIVE_WINDOW | grep -qi "$(printf '0x%x' "$popup")"; }
wait_for 10 active || failed "the dialog did not take the keyboard"
xdotool key Left
xdotool key Left
xdotool key Left
sleep 0.3
shot chosen
answered="$(date +%s)"
xdotool key Return

snoozed() { ! grep -q '"snoozedUntil": null' "$XDG_DATA_HOME/Zivo/zivo_data.json"; }
wait_for 30 snoozed || failed "Enter did not snooze the reminder"
[ "$(presses)" = "$before" ] || failed "the window under the dialog had $(( $(presses) - before )) of its clicks"
until_text="$(grep -o '"snoozedUntil": "[^"]*"' "$XDG_DATA_HOME/Zivo/zivo_data.json" | cut -d'"' -f4)"
until_epoch="$(date -d "${until_text%.*}" +%s)"
minutes=$(( (until_epoch - answered + 30) / 60 ))
[ "$minutes" = 225 ] || failed "snoozed until $until_text, $minutes minutes after Enter, not 225"
echo "$mode: the custom snooze took a drag and the keys, and snoozed for 225 minutes; the window under it had no click"

kill -0 "$zivo_pid" 2>/dev/null || failed "Zivo stopped"
if [ -n "$shots" ]; then
  mkdir -p "$shots"
  for f in "$work"/*.png; do cp "$f" "$shots/$mode-$(basename "$f")"; done
fi
