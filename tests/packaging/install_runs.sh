#!/usr/bin/env bash
# Installs the build into a scratch prefix and plays there: the program must find its assets
# and settings under the prefix alone (the build folder is moved out of its sight), and the
# desktop's files must sit where desktops look for them.
set -euo pipefail
build=$1
cmake=$2
# "draws" when the build has the SDL backend: only then can the program take a screenshot.
drawing=${3:-draws}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix="$scratch/prefix"
"$cmake" --install "$build" --prefix "$prefix" >/dev/null

for f in bin/plumparade share/applications/com.fernbright.plumparade.desktop \
         share/metainfo/com.fernbright.plumparade.metainfo.xml \
         share/plumparade/assets/manifest.json share/plumparade/config/settings.json; do
  [ -e "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
for size in 16 24 32 48 64 128 256 512; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/com.fernbright.plumparade.png"
  [ -s "$icon" ] || { echo "no ${size}x${size} icon"; exit 1; }
done

# A player's copy: the program stripped (the build's own carries debug information, 50 MB and
# more), and settings that name no development server.
# At most 12 MB in an optimised build (1.4 MB at the time of writing); a sanitizer build's
# instrumented code alone is larger: it must be smaller than the build's (the debug information
# check below does the rest).
size=$(stat -c %s "$prefix/bin/plumparade")
built=$(stat -c %s "$build/bin/plumparade")
limit=$((12 * 1024 * 1024))
if nm -D "$build/bin/plumparade" 2>/dev/null | grep '__asan_init' >/dev/null; then limit=$((built - 1)); fi
[ "$size" -le "$limit" ] || {
  echo "the installed program is $size bytes (the build's $built): not stripped?"; exit 1; }
if readelf -S "$prefix/bin/plumparade" 2>/dev/null | grep '\.debug_info' >/dev/null; then
  echo "the installed program carries debug information"; exit 1
fi
settings="$prefix/share/plumparade/config/settings.json"
if grep -Eq '127\.0\.0\.1|localhost|ca\.pem|"promotion"' "$settings"; then
  echo "the installed settings name a development host or its authority:"; cat "$settings"; exit 1
fi

# A copy of the installed tree somewhere else, so nothing of the build can be found by path.
cp -a "$prefix" "$scratch/moved"
export HOME="$scratch/home" XDG_DATA_HOME= XDG_CACHE_HOME= XDG_CONFIG_HOME=
shot=()
[ "$drawing" = draws ] && shot=(--screenshot "$scratch/shot.png")
"$scratch/moved/bin/plumparade" --headless --frames 120 --seed 1 "${shot[@]}" \
  >"$scratch/out.txt" 2>&1 || {
  echo "the installed program failed:"; cat "$scratch/out.txt"; exit 1; }
if [ "$drawing" = draws ]; then
  [ -s "$scratch/shot.png" ] || { echo "no screenshot from the installed program"; exit 1; }
fi
[ -e "$scratch/home/.local/share/plumparade/prefs.sqlite" ] || {
  echo "the installed program kept no saved state"; exit 1; }
# The banner is off, and the log says why, once.
said=$(grep -c 'Promotion banner off: the settings name no promotion host' "$scratch/out.txt" || true)
[ "$said" = 1 ] || { echo "the log said the banner is off $said times:"; cat "$scratch/out.txt"; exit 1; }
echo "installed program ran"
