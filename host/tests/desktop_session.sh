# What a user's desktop runs beside Zivo, for the whole-program tests under
# Xvfb: sourced after testing/virtual_desktop/virtual_desktop.sh by a script
# in this folder that sets `here` to it and defines `failed`.

# The test's notification server on the session bus, owning the service name.
start_notification_server() {
  /usr/bin/python3 "$here/notification_server.py" "$work/notify.jsonl" 2>"$work/server.log" &
  pids+=($!)
  wait_for 20 notifications_owned || { echo "the notification server did not start" >&2; cat "$work/server.log" >&2; exit 1; }
}

# openbox, once it manages the screen.
start_openbox() {
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  pids+=($!)
  wait_for 20 managed || { echo "openbox did not start" >&2; cat "$work/openbox.log" >&2; exit 1; }
}
managed() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# xcompmgr, once it owns the compositing manager's selection.
start_compositor() {
  xcompmgr 2>"$work/xcompmgr.log" &
  pids+=($!)
  wait_for 20 has_compositor || failed "xcompmgr did not take the compositing selection"
}
has_compositor() { [ "$(/usr/bin/python3 "$here/x_root.py" compositor)" = yes ]; }
