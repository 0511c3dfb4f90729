#!/usr/bin/env bash
# Runs a command on a private X display (Xvfb, 1280x800x24) with the openbox
# window manager, then stops both:  scripts/with-display.sh COMMAND [ARG...]
# With HV_KEEP_DISPLAY=1 the display stays up and its number is printed.
set -euo pipefail

for n in $(seq 90 130); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { DISPLAY_NUMBER=$n; break; }
done
: "${DISPLAY_NUMBER:?no free X display number}"
export DISPLAY=":$DISPLAY_NUMBER"

Xvfb "$DISPLAY" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
XVFB_PID=$!
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
openbox >/dev/null 2>&1 &
WM_PID=$!
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.05; done

cleanup() { kill "$WM_PID" "$XVFB_PID" 2>/dev/null || true; wait 2>/dev/null || true; }
if [ "${HV_KEEP_DISPLAY:-0}" = 1 ]; then echo "$DISPLAY"; else trap cleanup EXIT; fi
"$@"
