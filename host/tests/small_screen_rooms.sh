#!/usr/bin/env bash
# Every room of the home window on a 1280 x 720 screen at a scale of 2
# without a compositing manager, light and dark: Zivo started from the
# build's bundle with a fresh HOME, three reminders and a desktop portal
# that answers the colour scheme; each room opened through its pill and the
# screen taken into OUT as
# <room>-<light|dark>.png (xdotool clicks each room's pill where a screen
# reader says it is), then Memory once more with Memory turned on through its
# button, as memory-on-<light|dark>.png.
#   small_screen_rooms.sh [BUILD] [OUT]
# Port 8766 must be free; as root, when it is not, the run moves into a
# network namespace of its own so another backend is never touched.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
out="$(mkdir -p "${2:-$root/out}" && cd "${2:-$root/out}" && pwd)"

if [ -z "${ZIVO_E2E_NETNS:-}" ] && ss -ltn 2>/dev/null | grep -q '127.0.0.1:8766 '; then
  if [ "$(id -u)" = 0 ] && command -v unshare >/dev/null; then
    exec unshare -n env ZIVO_E2E_NETNS=1 "$0" "$build" "$out"
  fi
  echo "small_screen_rooms: port 8766 is taken" >&2
  exit 1
fi
[ -n "${ZIVO_E2E_NETNS:-}" ] && ip link set lo up

here="$root/host/tests"
rooms=(Home Notes Reminders Memory Mail "My Buddy" Wardrobe Skills Devices Voice)

one_scheme() {
  local scheme="$1"
  (
    source "$root/testing/virtual_desktop/virtual_desktop.sh"
    start_xvfb 1280x720
    start_session_bus
    /usr/bin/python3 "$here/colour_scheme_portal.py" "$scheme" >"$work/portal.log" 2>&1 &
    pids+=($!)
    wait_for 20 grep -q ready "$work/portal.log" || { echo "the portal did not start" >&2; exit 1; }
    start_accessibility_bus
    local day
    day="$(date -d tomorrow '+%Y-%m-%d')"
    cat >"$XDG_DATA_HOME/Zivo/zivo_data.json" <<JSON
{"schemaVersion": 1, "savedAt": "$(date '+%Y-%m-%dT%H:%M:%S.000')", "settings": {"hasSeenIntro": true},
 "reminders": [
  {"id": "s1", "title": "Call mum about the weekend", "due": "${day}T09:00:00.000", "repeat": {"kind": "none"}},
  {"id": "s2", "title": "Take my pills", "due": "${day}T20:00:00.000", "repeat": {"kind": "daily"}},
  {"id": "s3", "title": "Water the plants", "due": "${day}T18:30:00.000", "repeat": {"kind": "none"}}]}
JSON
    QT_SCALE_FACTOR=2 "$build/bundle/bin/Zivo" >"$work/zivo.log" 2>&1 &
    pids+=($!)
    wait_for 150 /usr/bin/python3 "$here/home_window_names.py" --where Home >/dev/null ||
      { echo "the home window never showed" >&2; tail -n 40 "$work/zivo.log" >&2; exit 1; }
    sleep 4  # the window unfolds, the backend answers, the rooms load
    local room file
    for room in "${rooms[@]}"; do
      # A click on the pill where the screen shows it, as a user opens it;
      # the accessibility bus gives places in points, two pixels each.
      local x y
      read -r x y <<<"$(/usr/bin/python3 "$here/home_window_names.py" --where "$room")" ||
        { echo "no pill for $room" >&2; exit 1; }
      xdotool mousemove $((x * 2)) $((y * 2)) click 1 mousemove 0 0
      sleep 2
      file="$(tr 'A-Z ' 'a-z-' <<<"$room")-$scheme.png"
      import -window root "$out/$file"
    done
    read -r x y <<<"$(/usr/bin/python3 "$here/home_window_names.py" --where Memory)"
    xdotool mousemove $((x * 2)) $((y * 2)) click 1 mousemove 0 0
    sleep 2
    /usr/bin/python3 "$here/home_window_names.py" --press "Turn on Memory" ||
      { echo "no Turn on Memory button" >&2; exit 1; }
    sleep 3
    import -window root "$out/memory-on-$scheme.png"
  )
}

one_scheme light
one_scheme dark
echo "small_screen_rooms: ${#rooms[@]} rooms in light and dark in $out"
