# Sourced by the scripts that run Zivo on a virtual display: the host's
# whole-program tests and the README's walk-throughs. Sourcing it makes
#   work         a temporary folder, removed on exit with every process whose
#                id is in `pids` (append with pids+=($!)) or that names it
#   a new user   HOME and the XDG folders inside $work, Zivo's data folder
#                made, no platform or Wayland choice inherited from the caller
# and gives
#   wait_for SECONDS COMMAND...  runs COMMAND every 0.2 s until it succeeds,
#                                for up to SECONDS by the clock (a single run,
#                                a screenshot with its check, can take
#                                seconds in a sanitized run on a busy machine)
#   start_xvfb [WIDTHxHEIGHT]    an Xvfb of that size (1280x800 unless
#                                given), DISPLAY set to it; it keeps its
#                                root window's colour when the last client
#                                leaves (-noreset)
#   start_session_bus            a session bus of the run's own, for a script
#                                not already run on one (dbus-run-session
#                                leaves its bus behind when stopped)
#   notifications_owned          whether a notification server owns its name
#                                on the session bus
#   without_sound_server         no sound server, and none started on demand
#                                (a script that wants one starts its own and
#                                points PULSE_SERVER at it)
#   start_accessibility_bus      the accessibility bus beside the session bus,
#                                and Qt's bridge to it on for what starts after
#   write_no_reminders [SETTINGS]
#                                Zivo's document without reminders, the
#                                intro seen and the settings' further
#                                members SETTINGS (JSON)
#   write_one_reminder ID TITLE DUE [SETTINGS]
#                                Zivo's document holding that one reminder,
#                                due at DUE (local time), the intro seen and
#                                the settings' further members SETTINGS (JSON)

work="$(mktemp -d)"
pids=()
leave_virtual_desktop() {
  local status=$? i pid hung=""
  # The last started ends first, each before what it runs on (Zivo before
  # its window manager and X server), as a user's session ends; one that
  # does not end on the terminate signal is named and made to. A sanitized
  # build checking its leaks on a busy machine takes tens of seconds to end;
  # a hang takes for ever.
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    pid="${pids[i]}"
    kill "$pid" 2>/dev/null || continue
    local until=$((SECONDS + 60))
    while kill -0 "$pid" 2>/dev/null && [ "$SECONDS" -lt "$until" ]; do sleep 0.1; done
    if kill -0 "$pid" 2>/dev/null; then
      hung="$hung $pid ($(tr '\0' ' ' 2>/dev/null </proc/"$pid"/cmdline | cut -c1-80))"
      kill -KILL "$pid" 2>/dev/null || true
    fi
  done
  # What the session bus started on the program's behalf (the accessibility
  # bus's own daemon) outlives the bus and would hold the test's output open;
  # it lives by this run's folders.
  pkill -f -- "$work/" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
  if [ -n "$hung" ]; then
    echo "did not end within 60 s of the terminate signal:$hung" >&2
    exit 1
  fi
  exit "$status"
}
trap leave_virtual_desktop EXIT

export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
export XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_DATA_HOME/Zivo" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY XDG_SESSION_TYPE

wait_for() {
  local until=$((SECONDS + $1))
  shift
  while [ "$SECONDS" -lt "$until" ]; do "$@" && return 0; sleep 0.2; done
  "$@"
}

start_xvfb() {
  Xvfb -displayfd 3 -screen 0 "${1:-1280x800}x24" -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
  pids+=($!)
  wait_for 20 test -s "$work/display" || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
  export DISPLAY=":$(cat "$work/display")"
}

start_session_bus() {
  dbus-daemon --session --nofork --print-address 3 3>"$work/bus" 2>"$work/bus.log" &
  pids+=($!)
  wait_for 20 test -s "$work/bus" || { echo "the session bus did not start" >&2; cat "$work/bus.log" >&2; exit 1; }
  export DBUS_SESSION_BUS_ADDRESS="$(head -n 1 "$work/bus")"
}

notifications_owned() {
  dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.Notifications 2>/dev/null | grep -q true
}

without_sound_server() {
  mkdir -p "$XDG_CONFIG_HOME/pulse"
  echo "autospawn = no" >"$XDG_CONFIG_HOME/pulse/client.conf"
  export PULSE_SERVER="unix:$work/no-sound-server"
}

start_accessibility_bus() {
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/a11y.log" 2>&1 &
  pids+=($!)
  a11y_up() {
    dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q true
  }
  wait_for 20 a11y_up || { echo "the accessibility bus did not start" >&2; cat "$work/a11y.log" >&2; exit 1; }
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0
}

write_one_reminder() {
  local now
  now="$(date '+%Y-%m-%dT%H:%M:%S.000')"
  cat >"$XDG_DATA_HOME/Zivo/zivo_data.json" <<JSON
{
  "schemaVersion": 1,
  "savedAt": "$now",
  "reminders": [
    {"id": "$1", "title": "$2", "notes": "", "due": "$3", "repeat": {"kind": "none"},
     "createdAt": "$now", "completedAt": null, "snoozedUntil": null, "nudgeCount": 0,
     "notificationIds": [], "isAlarm": false}
  ],
  "settings": {"hasSeenIntro": true${4:+, $4}}
}
JSON
}

write_no_reminders() {
  cat >"$XDG_DATA_HOME/Zivo/zivo_data.json" <<JSON
{"schemaVersion": 1, "savedAt": "$(date '+%Y-%m-%dT%H:%M:%S.000')", "reminders": [], "settings": {"hasSeenIntro": true${1:+, $1}}}
JSON
}

# What LD_PRELOAD holds to load the library $2 into the program $1: a
# sanitized build's runtime has to be the first library loaded, so it goes
# before.
preload_into() {
  echo "$(ldd "$1" | awk '/libasan/ { print $3 ":" }')$2"
}
