#!/usr/bin/env bash
# Starts the window under a virtual X server and saves what it shows.
#   scripts/screenshot-window.sh [BUILD_DIR]
#       the window as it starts, to docs/window.png
#   scripts/screenshot-window.sh --scanned [BUILD_DIR]
#       the window after a scan of examples/sample-pictures/ under the first
#       filter, to docs/window-scanned.png
#   scripts/screenshot-window.sh --open-dialog [BUILD_DIR]
#       the window with its open dialog on examples/sample-pictures/, under
#       LANG=ja_JP.UTF-8, to docs/window-open-dialog-ja.png
#   scripts/screenshot-window.sh --hint [BUILD_DIR]
#       the window with the hint of the upper comment box showing, "<BR>" as
#       written, to docs/window-hint.png
# BUILD_DIR defaults to build/screenshot; what is missing there is built.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=start
if [[ ${1:-} == --scanned || ${1:-} == --open-dialog || ${1:-} == --hint ]]; then
  mode=${1#--}
  shift
fi
build=${1:-build/screenshot}
crop=500x424+59+2
screen=640x480x24

if [[ $mode == open-dialog ]]; then
  # The real dialog, in the language Qt reads from LANG.
  program=$build/tests/gui/window_live_shot
  arguments=(open-dialog "$PWD/examples/sample-pictures/")
  out=docs/window-open-dialog-ja.png
  configure=(-DLUMENFOLD_BUILD_TESTS=ON -DLUMENFOLD_BROWSER_TESTS=OFF)
  target=window_live_shot
  export LANG=ja_JP.UTF-8
  unset LC_ALL LC_MESSAGES LANGUAGE
  crop=1024x600+0+0
  screen=1024x600x24
elif [[ $mode == hint ]]; then
  program=$build/tests/gui/window_live_shot
  arguments=(hint)
  out=docs/window-hint.png
  configure=(-DLUMENFOLD_BUILD_TESTS=ON -DLUMENFOLD_BROWSER_TESTS=OFF)
  target=window_live_shot
  crop=640x480+0+0
elif [[ $mode == scanned ]]; then
  # The scripted scan is a helper built with the tests, not the program.
  program=$build/tests/gui/window_scanned_shot
  arguments=("$PWD/examples/sample-pictures/")
  out=docs/window-scanned.png
  configure=(-DLUMENFOLD_BUILD_TESTS=ON -DLUMENFOLD_BROWSER_TESTS=OFF)
  target=window_scanned_shot
else
  program=$build/app/lumenfold
  arguments=("$PWD/resources")
  out=docs/window.png
  configure=(-DLUMENFOLD_BUILD_TESTS=OFF)
  target=lumenfold
fi

if [[ ! -x "$program" ]]; then
  cmake -S . -B "$build" -G Ninja -DLUMENFOLD_BUILD_BENCH=OFF "${configure[@]}"
  cmake --build "$build" --parallel 2 --target "$target"
fi

display=:${SCREENSHOT_DISPLAY:-97}
Xvfb "$display" -screen 0 "$screen" -nolisten tcp &
xvfb_pid=$!
app_pid=
trap 'kill $app_pid "$xvfb_pid" 2>/dev/null || true' EXIT
sleep 1

# The window keeps its place (59, 2) and client size 500 x 424. There is no
# window manager, so the picture is the client area without the frame.
DISPLAY=$display QT_QPA_PLATFORM=xcb "$program" "${arguments[@]}" &
app_pid=$!
sleep 2
DISPLAY=$display import -window root -crop "$crop" +repage "$out"
echo "wrote $out"
