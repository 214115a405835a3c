#!/usr/bin/env bash
# Zivo's translucent windows on a desktop with and without a compositing
# manager: Xvfb with a root window of a known colour, on a private session
# bus with the delivery test's notification server (it draws nothing).
#   bare:       no compositing manager; each window shows only what it
#               paints, so the root's colour stays at the screen's corners,
#               along the strip beside the buddy and around the card; then
#               xcompmgr starts and the windows are whole again.
#   composited: xcompmgr from the start; the same picture, no window shaped.
#   zivo_shapes_xvfb.sh ZIVO bare|composited [SCREENSHOT-FOLDER]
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
  echo "--- Zivo" >&2; tail -n 60 "$work/zivo.log" >&2 || true
  if [ -n "$shots" ]; then mkdir -p "$shots"; cp "$work"/*.png "$shots/" 2>/dev/null || true; fi
  exit 1
}

start_xvfb
# A known colour, also for a compositing manager's background; the display
# keeps it once the painting client has gone (-noreset).
/usr/bin/python3 "$here/x_root.py" paint "$root_colour"

start_notification_server

[ "$mode" = composited ] && start_compositor
echo "$mode: the root's colour is #$root_colour"

# A reminder due well after start: the entrance starts about seven seconds
# before it.
due="$(date -d '+35 seconds' '+%Y-%m-%dT%H:%M:%S.000')"
write_one_reminder e2eshape1 "$title" "$due"

export ZIVO_CHANNEL_TRACE=1
"$zivo" >"$work/zivo.log" 2>&1 &
zivo_pid=$!
pids+=($zivo_pid)

# Zivo's log: a channel call the app made, or a line of its own.
called() { grep -q "zivo/native $1 app->host call" "$work/zivo.log"; }
logged() { grep -qF -- "$1" "$work/zivo.log"; }
# The server has the window's first frame since it was shown (and, without a
# compositing manager, its shape with it).
first_frame() { logged "window \"$1\" shows its first frame"; }
window_of() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
visible() { [ -n "$(window_of "$1")" ]; }
# x y width height of a visible window.
geometry_of() {
  local X Y WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$(window_of "$1")")"
  echo "$X $Y $WIDTH $HEIGHT"
}
shot() { import -display "$DISPLAY" -window root "$work/$1.png"; }
count() { /usr/bin/python3 "$here/screen_colours.py" "$work/$1.png" "$root_colour" "${@:2}"; }
value() { sed -E "s/.*$1=([0-9]+).*/\\1/" <<<"$2"; }
# Whether X says the window has a bounding shape of its own.
shaped() { xwininfo -shape -id "$(window_of "$1")" | grep -q 'Window shape extents'; }

# Each check looks once at the screenshot named first, taken once the event
# that brings its picture has been logged.
# The root's colour at the corners of the screen (8 x 8 pixels each): the
# top two, and the bottom two unless "top" is given, for a picture in which
# the buddy may be passing one of them on the band, which a share of the
# band's pixels checks instead.
corners_clear() {
  local at c corners=("0 0" "1272 0")
  [ "${2:-}" = top ] || corners+=("0 792" "1272 792")
  for at in "${corners[@]}"; do
    c="$(count "$1" $at 8 8)"
    [ "$(value root "$c")" = 64 ] || failed "$1: the corner at $at is not the root's colour ($c)"
  done
}
# Within a rectangle X Y W H the root shows beside what the windows paint, and
# what they paint is there: at least the share of root pixels given (in
# percent) and at least the number of painted pixels given.
around() {
  local c total
  c="$(count "$1" $2 $3 $4 $5)"
  total=$(($4 * $5))
  echo "$1: within $4x$5+$2+$3: $c"
  [ $(($(value root "$c") * 100)) -ge $((total * $6)) ] || failed "$1: too little of the root shows within $4x$5+$2+$3 ($c)"
  [ "$(value other "$c")" -ge "$7" ] || failed "$1: too little is painted within $4x$5+$2+$3 ($c)"
}

# The strip: the buddy on the root, the root along the rest of the band; the
# home window's outline on the root, once it has unfolded.
strip_shown() { first_frame 'Zivo Buddy' && first_frame Zivo && logged "Zivo: the window has unfolded"; }
wait_for 150 strip_shown || failed "the strip or the home window never showed (or the window never unfolded)"
read -r sx sy sw sh <<<"$(geometry_of 'Zivo Buddy')"
read -r hx hy hw hh <<<"$(geometry_of Zivo)"
shot strip
corners_clear strip top
around strip "$sx" "$sy" "$sw" "$sh" 70 400
around strip "$hx" "$hy" "$hw" "$hh" 5 20000

# The entrance: the overlay covers the screen, yet the root shows; it stays
# for seconds, well past the screenshot, while the buddy runs along the band.
entrance_shown() { called showBuddyOverlay && first_frame 'Zivo Entrance'; }
wait_for 70 entrance_shown || failed "the entrance overlay never showed"
shot entrance
visible 'Zivo Entrance' || failed "the entrance overlay was gone before its screenshot was taken"
corners_clear entrance top
around entrance "$sx" "$sy" "$sw" "$sh" 70 0

# The card: the card, the buddy and the buttons on the root.
card_shown() {
  called showReminderPopup && first_frame 'Zivo Reminder' && logged "Zivo: the reminder card shows its buttons"
}
wait_for 90 card_shown || failed "the card with its buttons never showed"
read -r px py pw ph <<<"$(geometry_of 'Zivo Reminder')"
card_right() { shot "$1"; corners_clear "$1"; around "$1" "$px" "$py" "$pw" "$ph" 10 20000; }
card_right card

case "$mode" in
  bare)
    for w in Zivo 'Zivo Buddy' 'Zivo Reminder'; do
      shaped "$w" || failed "without a compositing manager the window \"$w\" is not shaped"
    done
    start_compositor
    wait_for 20 logged "a compositing manager started: the windows are whole again" ||
      failed "Zivo did not notice the compositing manager"
    for w in Zivo 'Zivo Buddy' 'Zivo Reminder'; do
      shaped "$w" && failed "with a compositing manager the window \"$w\" stayed shaped"
    done
    card_right card-composited
    ;;
  composited)
    for w in Zivo 'Zivo Buddy' 'Zivo Reminder'; do
      shaped "$w" && failed "with a compositing manager the window \"$w\" is shaped"
    done
    ;;
esac

kill -0 "$zivo_pid" 2>/dev/null || failed "Zivo stopped"
if [ -n "$shots" ]; then
  mkdir -p "$shots"
  for f in "$work"/*.png; do cp "$f" "$shots/$mode-$(basename "$f")"; done
fi
echo "$mode: the root shows around every window of Zivo"
