#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program. On a machine
# without a display it runs the program on a private Xvfb for a few seconds,
# saves a screenshot and says where it is.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/bootstrap.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec build/bin/viridor
fi

SHOT="$(pwd)/build/viridor-screenshot.png"
echo "No display here: starting viridor on a private Xvfb."
scripts/with-display.sh bash -c '
  build/bin/viridor &
  APP=$!
  sleep 4
  build/bin/screenshot "'"$SHOT"'"
  kill $APP 2>/dev/null || true
  wait $APP 2>/dev/null || true'
echo "Screenshot of the running program: $SHOT"
