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
# Openbox's own config, not one a user of this machine may have.
HOME=$home openbox --config-file /etc/xdg/openbox/rc.xml 2>/dev/null &
openbox_pid=$!
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
export QT_QPA_PLATFORM=xcb
"$@"
