#!/usr/bin/env bash
# Runs a command on a virtual X server of its own, under openbox with its
# packaged settings, the way a user of a plain desktop meets the window:
#   under_openbox.sh COMMAND [ARGUMENT...]
# The command's status is the script's; the server and openbox end with it.
set -euo pipefail

home=$(mktemp -d)
pipe=$home/display
mkfifo "$pipe"
# -displayfd picks a free display and writes its number once it listens.
Xvfb -displayfd 4 -screen 0 1024x768x24 -nolisten tcp 4>"$pipe" 2>/dev/null &
xvfb=$!
openbox_pid=
trap 'kill $openbox_pid $xvfb 2>/dev/null || true; rm -rf "$home"' EXIT
read -r -t 30 number <"$pipe"
export DISPLAY=:$number
# A loaded machine may take a while to let the first client in.
for _ in $(seq 300); do
  xprop -root >/dev/null 2>&1 && break
  sleep 0.1
done
# Openbox's own config, not one a user of this machine may have. It is
# started again should it give up before it manages the screen.
for _ in 1 2 3; do
  HOME=$home openbox --config-file /etc/xdg/openbox/rc.xml 2>/dev/null &
  openbox_pid=$!
  for _ in $(seq 300); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break 2
    kill -0 "$openbox_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill "$openbox_pid" 2>/dev/null || true
  openbox_pid=
done
if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
  echo "under_openbox.sh: openbox did not start on $DISPLAY" >&2
  exit 1
fi
export QT_QPA_PLATFORM=xcb
"$@"
