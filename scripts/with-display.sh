#!/usr/bin/env bash
# Runs a command on a private X display (Xvfb, 1280x800x24) with the openbox
# window manager, then stops both:  scripts/with-display.sh COMMAND [ARG...]
# With HV_KEEP_DISPLAY=1 the display stays up and its number is printed.
set -euo pipefail

# Try display numbers from 90 up. Xvfb takes its number with a lock file and
# exits at once when another server holds it, so runs side by side never
# share a screen.
XVFB_PID=""
for n in $(seq 90 160); do
  [ -e "/tmp/.X$n-lock" ] && continue
  Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    DISPLAY=":$n" xdpyinfo >/dev/null 2>&1 && { XVFB_PID=$pid; break; }
    sleep 0.05
  done
  [ -n "$XVFB_PID" ] && { export DISPLAY=":$n"; break; }
  kill "$pid" 2>/dev/null || true
done
[ -n "$XVFB_PID" ] || { echo "with-display: no X display could be started" >&2; exit 1; }
openbox >/dev/null 2>&1 &
WM_PID=$!
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.05; done
# The check property appears a moment before openbox manages new windows;
# a window mapped in that moment is never shown.
sleep 0.5

cleanup() { kill "$WM_PID" "$XVFB_PID" 2>/dev/null || true; wait 2>/dev/null || true; }
if [ "${HV_KEEP_DISPLAY:-0}" = 1 ]; then echo "$DISPLAY"; else trap cleanup EXIT; fi
"$@"
