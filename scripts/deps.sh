#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need, when missing.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libssl-dev openssl nettle-dev libsqlite3-dev sqlite3 nlohmann-json3-dev libcurl4-openssl-dev libcpp-httplib-dev
  zlib1g-dev libpng-dev libjpeg62-turbo-dev
  libfreetype-dev libgtest-dev libgmock-dev libbenchmark-dev
  # The shipped build's own SDL2 libraries (scripts/lean_libs.sh): the PNG decoder the game
  # streams pictures through, and the headers of what they load on use.
  libpng-dev libjpeg-dev libharfbuzz-dev libopusfile-dev libmodplug-dev libfluidsynth-dev
  xvfb xauth xdotool
  # The window tests: a window manager that frames the window, and the X tools that read
  # where it is and what it shows (xwd).
  openbox x11-utils x11-apps
  desktop-file-utils appstream
  clang libclang-rt-14-dev
  # The browser build and its tests: the compiler, the tools that fetch and prepare the
  # libraries' source packages, the font cutter for the page's data (python3-fonttools),
  # and the browser the tests drive.
  emscripten binaryen ninja-build dpkg-dev tcl chromium python3-fonttools
)
# npm comes with some builds of node; Debian's own is a package of its own.
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
