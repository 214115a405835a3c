#!/usr/bin/env bash
# What an idle Zivo costs: the processor time of Zivo and of the X server,
# read from /proc/PID/stat over a measured stretch, with the whole program on
# Xvfb as a user's session has it (openbox, a tray from trayer, dunst as the
# notification server) on a private session bus, in these states:
#   strip-idle  the boy standing on the strip, no trip coming (a trip every
#               600 s), the home window hidden
#   walking     the boy wandering along the strip (a trip every 1.5 to 4.5 s),
#               the home window hidden
#   home-idle   the home window open on its home room, nothing moving in it,
#               the boy standing on the strip
#   day         a new user's settings in the morning: the boy standing on the
#               strip between his own trips, the home window hidden
#   night       the same at night: the boy asleep on the strip
#   trips       the same as day over a longer stretch (--trip-seconds), his
#               trips included
# each without a compositing manager and with xcompmgr. The local hour is
# pinned through TZ: 10 in the morning for all but night, 1 at night. A state
# is measured once it has settled; the home window is hidden by its close
# shortcut.
#   zivo_idle_bench.sh ZIVO [options]
#     --seconds N        length of each measurement (60)
#     --trip-seconds N   length of the trips measurement (120)
#     --size WxH         the screen (1440x900)
#     --display N        the X display to run on (the first free one)
#     --states LIST      comma-separated states
#                        (strip-idle,walking,home-idle,day,night,trips)
#     --compositor LIST  none, xcompmgr or both (both)
#     --shots DIR        a screenshot of each state as its stretch begins
#     --port N           the backend's port on 127.0.0.1 (its usual one), so
#                        that runs side by side keep to backends of their own
# Prints one line per state: percent of one core for Zivo, the X server and
# the compositing manager, how many trips along the strip he set off on
# during the stretch, and Zivo's and the X server's percent over the seconds
# of it he stood (or slept) through, his trips left out.
set -euo pipefail

zivo="$1"
shift
seconds=60
trip_seconds=120
size=1440x900
display=""
states="strip-idle,walking,home-idle,day,night,trips"
compositors="none,xcompmgr"
shots=""
port=""
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2" ;;
    --trip-seconds) trip_seconds="$2" ;;
    --size) size="$2" ;;
    --display) display="$2" ;;
    --states) states="$2" ;;
    --compositor) [ "$2" = both ] && compositors="none,xcompmgr" || compositors="$2" ;;
    --shots) shots="$2" ;;
    --port) port="$2" ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
  shift 2
done
here="$(cd "$(dirname "$0")" && pwd)"
tests="$here/../tests"
ticks_per_second="$(getconf CLK_TCK)"

# User plus system time of a process in clock ticks (fields 14 and 15; the
# command name in field 2 may hold spaces, so count from its closing bracket).
cpu_ticks() { sed -E 's/^.*\) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }
percent() { awk -v t="$1" -v hz="$ticks_per_second" -v s="$2" 'BEGIN { printf "%.2f", 100 * t / hz / s }'; }

# A time zone of the database in which the local hour is now $1 (its
# Etc/GMT names count west of Greenwich as positive).
zone_at_hour() {
  local offset=$((($1 - 10#$(date -u +%H) + 24) % 24))
  [ "$offset" -gt 12 ] && offset=$((offset - 24))
  if [ "$offset" -gt 0 ]; then echo "Etc/GMT-$offset"; else echo "Etc/GMT+$((-offset))"; fi
}

# One run of Zivo on a display of its own in one state, with a compositing
# manager or not; prints its line.
measure() (
  local state="$1" compositor="$2" settings="" hour=10 stretch="$seconds"
  case "$state" in
    strip-idle | home-idle) settings=', "mischiefEverySeconds": 600' ;;
    walking) settings=', "mischiefEverySeconds": 3' ;;
    day) ;;
    night) hour=1 ;;
    trips) stretch="$trip_seconds" ;;
    *) echo "unknown state $state" >&2; exit 2 ;;
  esac
  TZ="$(zone_at_hour "$hour")"
  export TZ
  source "$tests/../../testing/virtual_desktop/virtual_desktop.sh"
  local number="${display:-}"
  if [ -n "$number" ]; then
    Xvfb ":$number" -screen 0 "${size}x24" -nolisten tcp -noreset 2>"$work/xvfb.log" &
    pids+=($!)
    export DISPLAY=":$number"
    wait_for 20 xdpyinfo -display "$DISPLAY" >/dev/null 2>&1 || { echo "Xvfb did not start" >&2; exit 1; }
  else
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
    pids+=($!)
    wait_for 20 test -s "$work/display" || { echo "Xvfb did not start" >&2; exit 1; }
    export DISPLAY=":$(cat "$work/display")"
  fi
  local xvfb_pid="${pids[-1]}"
  start_session_bus
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  pids+=($!)
  managed() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
  wait_for 20 managed || { echo "openbox did not start" >&2; cat "$work/openbox.log" >&2; exit 1; }
  trayer --edge top --align right --widthtype request --height 24 >"$work/trayer.log" 2>&1 &
  pids+=($!)
  tray_shown() { [ -n "$(xdotool search --classname trayer 2>/dev/null)" ]; }
  wait_for 20 tray_shown || { echo "trayer did not start" >&2; cat "$work/trayer.log" >&2; exit 1; }
  dunst >"$work/dunst.log" 2>&1 &
  pids+=($!)
  wait_for 20 notifications_owned || { echo "dunst did not start" >&2; cat "$work/dunst.log" >&2; exit 1; }
  local compositor_pid=""
  if [ "$compositor" = xcompmgr ]; then
    xcompmgr 2>"$work/xcompmgr.log" &
    compositor_pid=$!
    pids+=($compositor_pid)
    wait_for 20 test "$(/usr/bin/python3 "$tests/x_root.py" compositor)" = yes ||
      { echo "xcompmgr did not take the compositing selection" >&2; cat "$work/xcompmgr.log" "$work/xvfb.log" >&2; exit 1; }
  fi
  local now
  now="$(date '+%Y-%m-%dT%H:%M:%S.000')"
  cat >"$XDG_DATA_HOME/Zivo/zivo_data.json" <<JSON
{"schemaVersion": 1, "savedAt": "$now", "reminders": [],
 "settings": {"hasSeenIntro": true$settings}}
JSON
  [ -n "$port" ] && export ZIVO_TEST_BACKEND_BASE="http://127.0.0.1:$port"
  "$zivo" >"$work/zivo.log" 2>&1 &
  local zivo_pid=$!
  pids+=($zivo_pid)
  window_of() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
  visible() { [ -n "$(window_of "$1")" ]; }
  hidden() { ! visible "$1"; }
  wait_for 60 visible Zivo || { echo "$state: the home window never showed" >&2; tail "$work/zivo.log" >&2; exit 1; }
  wait_for 60 visible 'Zivo Buddy' || { echo "$state: the strip never showed" >&2; exit 1; }
  sleep 7  # the home window unfolds; no checklist holds a new user here
  if [ "$state" != home-idle ]; then
    xdotool windowactivate --sync "$(window_of Zivo)" key ctrl+w
    wait_for 20 hidden Zivo || { echo "$state: the home window did not hide" >&2; exit 1; }
  fi
  # The boy's entrance, the window's unfolding and the first loads are over.
  sleep 10
  kill -0 "$zivo_pid" 2>/dev/null || { echo "$state: Zivo stopped" >&2; tail -n 30 "$work/zivo.log" >&2; exit 1; }
  if [ -n "$shots" ]; then
    mkdir -p "$shots"
    import -display "$DISPLAY" -window root "$shots/$state-$compositor-$size.png"
  fi
  trips() { grep -c 'he sets off along the strip' "$work/zivo.log" || true; }
  travelling() { grep -E 'he sets off along the strip|he stands still' "$work/zivo.log" | tail -n 1 | grep -q 'sets off'; }
  now_ms() { echo $(($(date +%s%N) / 1000000)); }
  # Second by second, the seconds he stood through (no trip began, went on
  # or ended in them) add up apart.
  local z0 x0 c0=0 t0 z1 x1 c1=0 t1 until zs=0 xs=0 ms=0 zb xb tb mb stood
  t0="$(trips)"
  z0="$(cpu_ticks "$zivo_pid")"
  x0="$(cpu_ticks "$xvfb_pid")"
  [ -n "$compositor_pid" ] && c0="$(cpu_ticks "$compositor_pid")"
  until=$(($(now_ms) + 1000 * stretch))
  zb="$z0" xb="$x0" tb="$t0" mb="$(now_ms)"
  travelling && stood=no || stood=yes
  while [ "$mb" -lt "$until" ]; do
    sleep "$(awk -v ms=$((until - mb)) 'BEGIN { printf "%.3f", (ms < 1000 ? ms : 1000) / 1000 }')"
    kill -0 "$zivo_pid" 2>/dev/null || { echo "$state: Zivo stopped" >&2; tail -n 30 "$work/zivo.log" >&2; exit 1; }
    z1="$(cpu_ticks "$zivo_pid")"
    x1="$(cpu_ticks "$xvfb_pid")"
    t1="$(trips)"
    local m1
    m1="$(now_ms)"
    if [ "$stood" = yes ] && [ "$t1" = "$tb" ] && ! travelling; then
      zs=$((zs + z1 - zb)) xs=$((xs + x1 - xb)) ms=$((ms + m1 - mb))
    fi
    travelling && stood=no || stood=yes
    zb="$z1" xb="$x1" tb="$t1" mb="$m1"
  done
  [ -n "$compositor_pid" ] && c1="$(cpu_ticks "$compositor_pid")"
  local standing="-"
  [ "$ms" -gt 0 ] && standing="Zivo $(percent "$zs" "$(awk -v ms="$ms" 'BEGIN { print ms / 1000 }')") %  X $(percent "$xs" "$(awk -v ms="$ms" 'BEGIN { print ms / 1000 }')") % over $((ms / 1000)) s"
  printf '%-10s %-9s %-9s %4s s  Zivo %6s %%  X %6s %%  compositor %6s %%  trips %s  standing: %s\n' "$state" \
    "$compositor" "$size" "$stretch" "$(percent $((z1 - z0)) "$stretch")" "$(percent $((x1 - x0)) "$stretch")" \
    "$([ -n "$compositor_pid" ] && percent $((c1 - c0)) "$stretch" || echo -)" "$((t1 - t0))" "$standing"
)

echo "zivo_idle_bench: $seconds s per state ($trip_seconds s for trips) at $size, load $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
echo "(percent of one core: user plus system time over the stretch)"
for compositor in ${compositors//,/ }; do
  for state in ${states//,/ }; do
    measure "$state" "$compositor"
  done
done
