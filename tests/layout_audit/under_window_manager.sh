#!/usr/bin/env bash
# under_window_manager.sh [--screen WIDTHxHEIGHT] <program> [arguments…]: runs <program> on a
# virtual X display of its own (1280 × 720 unless --screen says otherwise, a free display number
# the X server picks) with the openbox window manager, as a user's desktop shows the program's
# windows, then stops both. Its exit code is the program's.
set -uo pipefail

size=1280x720
if [ "${1:-}" = "--screen" ]; then
  size=$2
  shift 2
fi
if ! [[ "$size" =~ ^[0-9]+x[0-9]+$ ]]; then
  echo "$0: the screen's size is WIDTHxHEIGHT, not \"$size\"" >&2
  exit 1
fi

for tool in Xvfb openbox xprop; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$0: $tool is missing (scripts/setup installs it)" >&2
    exit 1
  fi
done

work=$(mktemp -d)
server=""
manager=""
stop() {
  if [ -n "$manager" ]; then kill "$manager" 2>/dev/null; wait "$manager" 2>/dev/null; fi
  if [ -n "$server" ]; then kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; fi
  rm -rf "$work"
}
trap stop EXIT
trap 'exit 1' INT TERM

# The server writes its display number once it accepts clients. It never resets: by default an X
# server starts afresh each time its last client leaves, and closes the connections that arrive
# meanwhile. The first xprop below that asks whether openbox runs is often that last client (openbox,
# slower to start when other programs start beside it, has not connected yet), and openbox, arriving
# during that reset, was turned away ("Failed to open the display"), about one start in 30 to 40
# when two of these scripts started together.
Xvfb -displayfd 3 -noreset -screen 0 ${size}x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
server=$!
for _ in $(seq 1 300); do
  if grep -q '[0-9]' "$work/display" 2>/dev/null; then break; fi
  if ! kill -0 "$server" 2>/dev/null; then break; fi
  sleep 0.1
done
if ! grep -q '[0-9]' "$work/display" 2>/dev/null; then
  echo "$0: the virtual display did not start" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$(tr -dc '0-9' <"$work/display")"

# openbox with its own settings only (none of a user's), running once it names itself on the root
# window.
XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" openbox --sm-disable >"$work/openbox.log" 2>&1 &
manager=$!
for _ in $(seq 1 300); do
  if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then break; fi
  if ! kill -0 "$manager" 2>/dev/null; then break; fi
  sleep 0.1
done
if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
  echo "$0: openbox did not start" >&2
  cat "$work/openbox.log" >&2
  exit 1
fi

QT_QPA_PLATFORM=xcb "$@"
