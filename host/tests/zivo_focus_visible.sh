#!/usr/bin/env bash
# Every Tab stop of the home window shows that it has the keyboard, in each
# room, with the desktop light or dark (a portal of the test's own says
# which): under Xvfb at 1440 × 900 with openbox, the accessibility bus
# telling where the focus went. At each stop the screen is taken, Tab is
# pressed and the screen is taken again: the stop's box must look different
# with the focus and without it. The Reminders room's add screen shows its
# field when the field has the focus, and Escape leaves it for the list.
#   zivo_focus_visible.sh ZIVO light|dark [SCREENSHOT-FOLDER]
set -euo pipefail

zivo="$1"
scheme="$2"
shots="${3:-}"
here="$(cd "$(dirname "$0")" && pwd)"
root_colour=2e6b8a

source "$here/../../testing/virtual_desktop/virtual_desktop.sh"
source "$here/desktop_session.sh"
failed() {
  echo "$scheme: $1" >&2
  import -display "$DISPLAY" -window root "$work/failure.png" 2>/dev/null || true
  if [ -n "$shots" ]; then mkdir -p "$shots"; cp "$work/focus.log" "$shots/$scheme-focus.log" 2>/dev/null || true; fi
  echo "--- focus" >&2; tail -n 20 "$work/focus.log" >&2 || true
  echo "--- Zivo" >&2; grep -v 'zivo/window setShape' "$work/zivo.log" | tail -n 40 >&2 || true
  if [ -n "$shots" ]; then mkdir -p "$shots"; cp "$work"/*.png "$shots/" 2>/dev/null || true; fi
  exit 1
}

start_xvfb 1440x900
/usr/bin/python3 "$here/x_root.py" paint "$root_colour"
start_openbox
start_accessibility_bus
start_notification_server
/usr/bin/python3 "$here/appearance_portal.py" "$scheme" 2>"$work/portal.log" &
pids+=($!)
portal_owned() {
  dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.portal.Desktop 2>/dev/null | grep -q true
}
wait_for 20 portal_owned || failed "the appearance portal did not start"

# One open reminder, due tomorrow: the list has a tile with its buttons.
write_one_reminder e2efocus1 "Water the plants" "$(date -d '+1 day' '+%Y-%m-%dT09:00:00.000')"
"$zivo" >"$work/zivo.log" 2>&1 &
zivo_pid=$!
pids+=($zivo_pid)
logged() { grep -qF -- "$1" "$work/zivo.log"; }
unfolded() { logged 'window "Zivo" shows its first frame' && logged "Zivo: the window has unfolded"; }
wait_for 120 unfolded || failed "the home window never showed unfolded"

: >"$work/focus.log"
/usr/bin/python3 "$here/focus_events.py" "$work/focus.log" 2>"$work/focus-events.log" &
pids+=($!)
names() { /usr/bin/python3 "$here/home_window_names.py" "$@"; }
on_bus() { names >/dev/null; }
wait_for 120 on_bus || failed "the home window is not on the accessibility bus"

home="$(xdotool search --onlyvisible --name '^Zivo$' | head -n 1)"
eval "$(xdotool getwindowgeometry --shell "$home")"
xdotool windowactivate --sync "$home" 2>/dev/null || true
xdotool mousemove 4 4
sleep 1

events() { wc -l <"$work/focus.log"; }
moved() { [ "$(events)" -gt "$1" ]; }
last_stop() { tail -n 1 "$work/focus.log"; }
# The part of the screen in the box WxH+X+Y, as it is now.
take() { import -display "$DISPLAY" -window root -crop "$1" +repage "$work/$2.png"; }
pixels_apart() { compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 || true; }

# Tab until the focus comes round to a stop already seen in this room (or
# 80 stops); each stop not yet checked is taken with the focus and, after
# the next Tab, without it.
checked=()
silent=()
seen() {
  local s
  for s in "${checked[@]}"; do [ "$s" = "$1" ] && return 0; done
  return 1
}
tab() {
  local before
  before="$(events)"
  xdotool key Tab
  # A field that types Tab itself lets go with Ctrl+Tab.
  wait_for 3 moved "$before" || { xdotool key ctrl+Tab; wait_for 5 moved "$before"; } || return 1
  # The focus is told before it is drawn.
  sleep 0.3
}
# The first walk goes all the way round; a room's walk passes the stops it
# shares with the others (the header, the room bar, the round buttons) to
# its own, and ends where it leaves them.
walk() {
  local room="$1" whole="$2" first="" stop n=0 shots_taken=0 fresh inside="" shared=0
  local prev="" prev_box=""
  while [ "$n" -lt 80 ]; do
    tab || failed "in $room the keyboard went nowhere after Tab"
    n=$((n + 1))
    stop="$(last_stop)"
    fresh=""
    [ "$stop" != "$first" ] && ! seen "$stop" && fresh=yes
    if [ -n "$fresh" ]; then shared=0; else shared=$((shared + 1)); fi
    if [ -z "$whole" ] && [ -z "$prev" ]; then
      [ -n "$fresh" ] && inside=yes
      # Past the room's own stops: the window's round buttons come next.
      [ -n "$inside" ] && [ "$shared" -ge 3 ] && break
      [ -z "$fresh" ] && continue
    fi
    # The stop before, now without the focus.
    # A room that scrolls the next stop into view can bring it to the very
    # place of the one before; that one's look without the focus is then not
    # on the screen to compare.
    if [ -n "$prev" ] && [ "${stop%%$'\t'*}" != "${prev%%$'\t'*}" ]; then
      take "$prev_box" off
      [ "$(pixels_apart "$room-$((n - 1))-on" off)" -gt 8 ] || silent+=("$room: ${prev#*$'\t'}")
    fi
    prev=""
    [ "$stop" = "$first" ] && break
    [ -z "$first" ] && first="$stop"
    [ -n "$fresh" ] || continue
    checked+=("$stop")
    read -r bx by bw bh <<<"${stop%%$'\t'*}"
    if [ "$bw" -lt 2 ] || [ "$bh" -lt 2 ]; then
      silent+=("$room: ${stop#*$'\t'} (no box on the screen)")
      continue
    fi
    # The box and a ring's width around it, with the focus.
    prev="$stop"
    prev_box="$((bw + 8))x$((bh + 8))+$((bx - 4 < 0 ? 0 : bx - 4))+$((by - 4 < 0 ? 0 : by - 4))"
    take "$prev_box" "$room-$n-on"
    shots_taken=$((shots_taken + 1))
  done
  echo "$scheme: $room: $n Tab stops, $shots_taken checked"
}

open_room() {
  local at
  at="$(names --where "$1")" || failed "no room button \"$1\" on the screen"
  xdotool mousemove ${at% *} ${at#* } click 1
  xdotool mousemove 4 4
  sleep 1.5
}

open_room Home
walk Home whole
for room in Notes Reminders Memory Mail "My Buddy" Wardrobe Skills Devices Voice; do
  open_room "$room"
  walk "${room// /-}" ""
done

if [ "${#silent[@]}" -gt 0 ]; then
  printf '  %s\n' "${silent[@]}" >&2
  failed "${#silent[@]} Tab stops show nothing when they have the keyboard"
fi
echo "$scheme: ${#checked[@]} Tab stops each show that they have the keyboard"

# The add screen: its field is in sight with the keyboard in it, and Escape
# leaves for the list.
open_room Reminders
at="$(names --where "New reminder")" || failed "no \"New reminder\" button"
xdotool mousemove ${at% *} ${at#* } click 1
xdotool mousemove 4 4
field_focused() { last_stop | grep -q $'\tYour reminder$'; }
wait_for 20 field_focused || failed "the add screen's field did not take the keyboard"
read -r fx fy fw fh <<<"$(last_stop | cut -f1)"
import -display "$DISPLAY" -window root "$work/add-screen.png"
[ "$fy" -ge "$Y" ] && [ $((fy + fh)) -le $((Y + HEIGHT)) ] ||
  failed "the focused field (at $fy, $fh high) lies outside the window ($Y to $((Y + HEIGHT)))"
# Read whole first: grep stopping early would break the reader's pipe.
adding() { names >"$work/names.txt" && grep -q '^Back to list$' "$work/names.txt"; }
adding || failed "the add screen did not show"
xdotool key Escape
listed() { ! adding; }
wait_for 20 listed || failed "Escape did not leave the add screen"
echo "$scheme: the add screen's field showed with the keyboard in it, and Escape left it"

kill -0 "$zivo_pid" 2>/dev/null || failed "Zivo stopped"
if [ -n "$shots" ]; then
  mkdir -p "$shots"
  for f in "$work"/*.png; do cp "$f" "$shots/$scheme-$(basename "$f")"; done
fi
