#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test on a private X
# display (Xvfb with openbox), so the window tests use a real window system.
# Each test runs once, in the build that checks the most:
#   1. the normal build: the all-colour properties (the same code paths as the
#      core tests, sixteen million times over), the Debian package and the
#      monitor layouts on Xorg (the view frame's paths of the display tests,
#      under other scales);
#   2. an AddressSanitizer + UndefinedBehaviorSanitizer build: every other test;
#   3. a libFuzzer run over the filter-file parser and the BMP checks,
#      bounded in time;
#   4. a ThreadSanitizer build of the thread tests (the worker seam and the
#      conversions' helper threads).
# ./test.sh --quick runs every test in the normal build and stops there.
set -euo pipefail
cd "$(dirname "$0")"
QUICK=0
[ "${1:-}" = "--quick" ] && QUICK=1

./scripts/bootstrap.sh
JOBS=$(nproc)

build() {  # build DIR [cmake options...]
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$JOBS"
}

# The tests never touch the user's own settings or lock.
TEST_HOME=$(mktemp -d)
trap 'rm -rf "$TEST_HOME"' EXIT
export XDG_CONFIG_HOME="$TEST_HOME/config" XDG_RUNTIME_DIR="$TEST_HOME/runtime"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# What only the normal build runs; the sanitizer build runs the rest.
NORMAL_ONLY='exhaustive|package|dpi'

echo "== normal build"
build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
if [ $QUICK = 1 ]; then
  exec scripts/with-display.sh bash -c "cd build && ctest --output-on-failure -j $JOBS"
fi
# A monitor layout whose window manager and Qt disagree for a moment on a
# window's place after a change of scale fails now and then (one in five for
# the mixed 1x/2x layout): a failing test gets up to two more runs, and the log
# keeps the failure.
scripts/with-display.sh bash -c "cd build && ctest --output-on-failure -j $JOBS -L '$NORMAL_ONLY' --repeat until-pass:3"

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
build build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHV_SANITIZE=address,undefined -DHV_BUILD_BENCH=OFF
# Leaks inside the system's font and X libraries are theirs, not ours.
export LSAN_OPTIONS="suppressions=$(pwd)/tests/lsan.supp:print_suppressions=0"
scripts/with-display.sh bash -c "cd build-asan && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j $JOBS -LE '$NORMAL_ONLY'"

echo "== fuzzing the filter-file parser"
tests/fuzz/run-fuzz.sh build-fuzz 60

echo "== ThreadSanitizer: the worker and helper threads"
# Only the thread tests: everything the workers share with the UI thread goes
# through the worker seam, and the conversions' helper threads share chunks of
# rows; TSan checks both.
# Built without precompiled headers, so that every source of the program is
# seen to include what it uses.
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHV_SANITIZE=thread -DHV_BUILD_BENCH=OFF -DHV_PCH=OFF >/dev/null
cmake --build build-tsan -j "$JOBS" --target worker_thread_tests radar_thread_tests core_tests
(cd build-tsan && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -L thread)
