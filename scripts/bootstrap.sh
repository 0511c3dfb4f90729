#!/usr/bin/env bash
# Installs every Debian package that building, running and testing viridor needs.
# Idempotent: when everything is present it only runs one dpkg query and exits.
set -euo pipefail

PACKAGES=(
  # toolchain
  g++ cmake ninja-build pkg-config
  # Qt 6 (widgets, network, test) and its X11 platform plugin
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev libxcb1-dev
  # core tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # the fuzz targets (libFuzzer comes with clang's runtime)
  clang libclang-rt-14-dev
  # a real X display for the GUI tests and for ./run.sh on a headless machine
  xvfb xauth openbox trayer xdotool xclip x11-utils x11-xserver-utils
  # Japanese text in the UI and in the help
  fonts-noto-cjk
  # HTTP and proxy for the network tests
  tinyproxy python3
  # the notice sound, and a sound server with a null sink for its tests
  qt6-multimedia-dev pulseaudio pulseaudio-utils
  # GNOME's proxy settings read through gsettings (and set by the tests)
  libglib2.0-bin gsettings-desktop-schemas
  # installing: the icon renderer, the desktop-file, metadata and manual-page
  # checkers, the Debian package tools; the sample window of the screenshots
  qt6-svg-dev desktop-file-utils appstream man-db groff dpkg-dev file python3-tk
  # Qt's own texts (standard dialogs, context menus) in Japanese
  qt6-translations-l10n
  # the radar's evaluation (tools/radar-eval)
  python3-numpy python3-pil
  # the radar's tests: a compositing manager for window opacity, and an X server
  # whose screen size can change (Xvfb's cannot)
  picom xserver-xorg-core xserver-xorg-video-dummy
)

# --bench adds what the benchmark scripts in bench/ compare against and plot
# with (ImageMagick, matplotlib); nothing else needs them.
if [ "${1:-}" = "--bench" ]; then
  PACKAGES+=(imagemagick python3-matplotlib)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "bootstrap: installing ${missing[*]}" >&2
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "bootstrap: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
# The package lists may be stale or absent on a fresh machine.
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
