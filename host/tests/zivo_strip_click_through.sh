#!/usr/bin/env bash
# The buddy strip lets every click beside the buddy through to the window
# under it, whatever Zivo's windows went through: under Xvfb with openbox, on
# a private session bus, an X client of the test's own covers the strip's
# band. A click beside the buddy reaches it and a press on the buddy reaches
# the strip
#   - before Zivo steps aside for an app,
#   - once a reminder's climb-in and card are done,
#   - after Zivo stepped aside for an app that stays open ("open Quillpad",
#     zivo-test-target) and floated again,
#   - after Zivo stepped aside for an app that ends at once ("open Blinkrun",
#     true) and floated again,
#   - and, without a compositing manager at first, once xcompmgr started.
# Zivo types to a backend of the test's own on a free port.
#   zivo_strip_click_through.sh ZIVO BACKEND TEST-TARGET bare|composited [SCREENSHOT-FOLDER]
set -euo pipefail

zivo="$1"
backend="$2"
target="$3"
mode="$4"
shots="${5:-}"
here="$(cd "$(dirname "$0")" && pwd)"
title="Water the ferns $$"
# The root's colour, also the colour of the window under the strip.
root_colour=2e6b8a

source "$here/../../testing/virtual_desktop/virtual_desktop.sh"
source "$here/desktop_session.sh"
failed() {
  echo "$mode: $1" >&2
  import -display "$DISPLAY" -window root "$work/failure.png" 2>/dev/null || true
  echo "--- clicks" >&2; cat "$work/clicks.log" >&2 || true
  echo "--- windows" >&2; xwininfo -root -tree | grep -E '"(Zivo|Click Catcher)' >&2 || true
  echo "--- Zivo" >&2; grep -v 'zivo.engine.channel' "$work/zivo.log" | tail -n 80 >&2 || true
  if [ -n "$shots" ]; then mkdir -p "$shots"; cp "$work"/*.png "$work/zivo.log" "$shots/" 2>/dev/null || true; fi
  exit 1
}

start_xvfb
/usr/bin/python3 "$here/x_root.py" paint "$root_colour"

start_openbox

[ "$mode" = composited ] && start_compositor

start_notification_server

# The backend and its Wi-Fi remote on loopback, on ports the system gives free.
free_port() {
  /usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
port="$(free_port)"
mkdir -p "$work/backend"
ZIVO_PORT="$port" ZIVO_REMOTE_LAN_IP=127.0.0.1 ZIVO_REMOTE_PORT="$(free_port)" ZIVO_DATA_DIR="$work/backend" \
  ZIVO_SECRET_STORE=memory "$backend" >"$work/backend.log" 2>&1 &
pids+=($!)
answers() { curl -fsS --max-time 1 "http://127.0.0.1:$port/version" >/dev/null 2>&1; }
wait_for 60 answers || { echo "the backend did not answer" >&2; cat "$work/backend.log" >&2; exit 1; }

# The two apps Zivo opens: one that stays open, one whose program ends at once.
mkdir -p "$XDG_DATA_HOME/applications"
printf '[Desktop Entry]\nType=Application\nName=Quillpad\nExec=%s\n' "$target" \
  >"$XDG_DATA_HOME/applications/quillpad.desktop"
printf '[Desktop Entry]\nType=Application\nName=Blinkrun\nExec=true\n' >"$XDG_DATA_HOME/applications/blinkrun.desktop"

# The window under the strip's band (the screen's bottom 160 pixels: openbox
# reserves nothing), in the root's colour.
: >"$work/clicks.log"
/usr/bin/python3 "$here/click_catcher.py" 0 640 1280 160 "$root_colour" "$work/clicks.log" 2>"$work/catcher.log" &
pids+=($!)
catcher_mapped() { grep -q '^mapped' "$work/clicks.log"; }
wait_for 20 catcher_mapped || { echo "the click catcher did not show" >&2; cat "$work/catcher.log" >&2; exit 1; }

# A reminder due once the first check is done, even for a slow start. The
# buddy stays where he stands between his own trips along the strip: none
# comes during the test, or one could take him from under a press aimed at
# him.
due="$(date -d '+100 seconds' '+%Y-%m-%dT%H:%M:%S.000')"
write_one_reminder e2estrip1 "$title" "$due" '"mischiefEverySeconds": 3600'

export ZIVO_CHANNEL_TRACE=1 ZIVO_TEST_BACKEND_BASE="http://127.0.0.1:$port"
"$zivo" >"$work/zivo.log" 2>&1 &
zivo_pid=$!
pids+=($zivo_pid)

called() { grep -q "zivo/native $1 app->host call" "$work/zivo.log"; }
logged() { grep -qF -- "$1" "$work/zivo.log"; }
lines() { grep -c "$1" "$2" || true; }
window_of() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
visible() { [ -n "$(window_of "$1")" ]; }
gone() { ! visible "$1"; }
shot() { import -display "$DISPLAY" -window root "$work/$1.png"; }
rest_away() { xdotool mousemove 640 4; sleep 1; }

wait_for 60 visible Zivo || failed "the home window never showed"
wait_for 60 called setBuddyHitRect || failed "the strip never placed the buddy"
wait_for 20 visible 'Zivo Buddy' || failed "the strip never showed"
eval "$(xdotool getwindowgeometry --shell "$(window_of 'Zivo Buddy')")"
[ "$Y" = 640 ] && [ "$HEIGHT" = 160 ] || failed "the strip is not along the bottom of the screen: ${WIDTH}x$HEIGHT+$X+$Y"
strip_x="$X"
strip_y="$Y"
wait_for 60 logged "Zivo: the window has unfolded" || failed "the home window never unfolded"
rest_away
rest_away

# Where the buddy stands, from what he last told of his travels: his body in
# the strip window's points once he stands still. A press on him sends him
# running to the nearer end of the band, where he waits before he walks
# home; each check waits for him to stand at home again, where he stood
# after his entrance.
travel() {
  grep -o 'he sets off along the strip\|he stands still: body ([0-9]*,[0-9]*) [0-9]*x[0-9]*' "$work/zivo.log" |
    tail -n 1 || true
}
standing() { [[ "$(travel)" == "he stands still"* ]]; }
wait_for 60 standing || failed "the buddy never came to stand on the strip after his entrance: $(travel)"
home="$(travel)"
at_home() { [ "$(travel)" = "$home" ]; }

# One click at the far end of the band from the buddy reaches the window
# under the strip; one press on him reaches the strip and not that window.
check_band() {
  local when="$1" bx by bw bh x y clicks downs
  wait_for 60 at_home || failed "$when: the buddy did not stand at home again: $(travel)"
  read -r bx by bw bh < <(sed -E 's/.*\(([0-9]+),([0-9]+)\) ([0-9]+)x([0-9]+)/\1 \2 \3 \4/' <<<"$home")
  x=$((strip_x + bx + bw / 2))
  y=$((strip_y + by + bh / 2))
  # The far end of the band from him.
  local far=40
  [ "$x" -gt 640 ] || far=1240
  clicks="$(lines '^press' "$work/clicks.log")"
  xdotool mousemove "$far" 780 click 1
  reached() { [ "$(lines '^press' "$work/clicks.log")" -gt "$clicks" ]; }
  wait_for 10 reached || failed "$when: a click at ($far, 780), the buddy at ($x, $y), did not reach the window under the strip"
  clicks="$(lines '^press' "$work/clicks.log")"
  downs="$(lines 'strip mouse-down at .* onHitRect=true' "$work/zivo.log")"
  xdotool mousemove "$x" "$y" click 1
  took() { [ "$(lines 'strip mouse-down at .* onHitRect=true' "$work/zivo.log")" -gt "$downs" ]; }
  wait_for 10 took || failed "$when: a press on the buddy at ($x, $y) did not reach the strip"
  [ "$(lines '^press' "$work/clicks.log")" = "$clicks" ] || failed "$when: a press on the buddy reached the window under him"
  echo "$mode: $when: a click beside the buddy reached the window under the strip, a press on him reached him"
  rest_away
}

check_band "before Zivo steps aside"

# The reminder: the buddy climbs in, the card shows; "Done!" completes it.
wait_for 150 called showBuddyOverlay || failed "the climb-in never started"
# "Done!" at the foot of the card, once its buttons have come in.
card_ready() {
  called showReminderPopup && logged 'window "Zivo Reminder" shows its first frame' &&
    logged "Zivo: the reminder card shows its buttons"
}
wait_for 150 card_ready || failed "the card with its buttons never showed"
eval "$(xdotool getwindowgeometry --shell "$(window_of 'Zivo Reminder')")"
shot card
rest_away
xdotool mousemove $((X + 87)) $((Y + 385)) click 1
done_() { ! grep -q '"completedAt": null' "$XDG_DATA_HOME/Zivo/zivo_data.json"; }
wait_for 30 done_ || failed "one press on \"Done!\" did not complete the reminder"
wait_for 30 gone 'Zivo Reminder' || failed "the card stayed after \"Done!\""
wait_for 30 gone 'Zivo Entrance' || failed "the entrance overlay stayed after \"Done!\""
rest_away
check_band "after the reminder's climb-in and card"

# Typed into the home window's command field, as a user types.
ask() {
  local X Y WIDTH HEIGHT SCREEN
  eval "$(xdotool getwindowgeometry --shell "$(window_of Zivo)")"
  xdotool mousemove $((X + WIDTH * 30 / 100)) $((Y + HEIGHT * 74 / 100)) click 1
  sleep 0.3
  xdotool type --delay 40 "$1"
  xdotool key Return
}
asides() { lines "Zivo steps aside for $1" "$work/zivo.log"; }
floats() { lines "Zivo floats again" "$work/zivo.log"; }

# An app that stays open: Zivo floats again once the user comes back to it.
before_aside="$(asides "$(basename "$target")")"
before_float="$(floats)"
ask "open Quillpad"
stepped() { [ "$(asides "$1")" -gt "$before_aside" ]; }
wait_for 60 stepped "$(basename "$target")" || failed "Zivo did not step aside for Quillpad"
wait_for 60 visible 'Zivo Test Target' || failed "Quillpad never showed"
xdotool windowactivate "$(window_of Zivo)"
floated() { [ "$(floats)" -gt "$before_float" ]; }
wait_for 30 floated || failed "Zivo did not float again once it was in front after Quillpad"
rest_away
check_band "after Zivo stepped aside for an app that stays open"

# An app whose program ends at once: Zivo floats again by itself.
before_aside="$(asides true)"
before_float="$(floats)"
ask "open Blinkrun"
wait_for 60 stepped true || failed "Zivo did not step aside for Blinkrun"
wait_for 30 floated || failed "Zivo did not float again after Blinkrun"
rest_away
check_band "after Zivo stepped aside for an app that ends at once"

if [ "$mode" = bare ]; then
  start_compositor
  compositing() { grep -q "a compositing manager started" "$work/zivo.log"; }
  wait_for 20 compositing || failed "Zivo did not notice the compositing manager"
  check_band "once a compositing manager started"
fi

kill -0 "$zivo_pid" 2>/dev/null || failed "Zivo stopped"
if [ -n "$shots" ]; then
  mkdir -p "$shots"
  for f in "$work"/*.png; do cp "$f" "$shots/$mode-$(basename "$f")"; done
fi
echo "$mode: every click beside the buddy reached the window under the strip"
