#!/usr/bin/env bash
# The layer check must fail on each kind of wrong include: one per layer rule, each put into
# a scratch copy of the sources, and pass on the copy as it is.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
check="$here/../../scripts/check_layers.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cases=(
  "ui/game_view.cpp|<SDL.h>|the game reaches SDL"
  "reels/reel.cpp|<curl/curl.h>|the game reaches SDL, libcurl"
  "game/game.cpp|\"platform/sdl/game_window.h\"|only the services' interfaces"
  "game/game.cpp|\"platform/headless/recording_audio.h\"|only the services' interfaces"
  "game/game.cpp|\"platform/ads/stand_in_ads.h\"|only the services' interfaces"
  "ui/game_view.cpp|\"app/settings.h\"|only src/app/ knows the program"
  "runtime/node.cpp|\"game/game.h\"|the runtime knows no game"
  "runtime/stage.cpp|<SDL.h>|the runtime is backend-neutral"
  "game/rules/machine.cpp|\"runtime/log.h\"|the rule core uses the standard library only"
  "platform/headless/recording_audio.cpp|\"game/game.h\"|platform code knows no game"
  "ui/game_view.cpp|<emscripten.h>|the game reaches SDL, libcurl, SQLite and the browser"
  "game/game.cpp|\"platform/web/page_services.h\"|only the services' interfaces"
  "runtime/stage.cpp|<emscripten/html5.h>|the runtime is backend-neutral"
  "platform/sdl/game_window.cpp|<emscripten.h>|only the web backend reaches the browser"
  "platform/web/page_services.cpp|\"game/game.h\"|platform code knows no game"
)

failed=0
for c in "${cases[@]}"; do
  IFS='|' read -r file include reason <<<"$c"
  rm -rf "$scratch/src" && cp -r "$here/../../src" "$scratch/src"
  printf '#include %s\n' "$include" >>"$scratch/src/$file"
  if out=$("$check" "$scratch/src" 2>&1); then
    echo "FAIL: $include in $file passed the check"; failed=1
  elif ! grep -qF "$reason" <<<"$out"; then
    echo "FAIL: $include in $file: expected '$reason', got: $out"; failed=1
  else
    echo "ok: $include in $file -> $(head -1 <<<"$out")"
  fi
done

# The untouched sources pass, and so does the game including a service's interface.
rm -rf "$scratch/src" && cp -r "$here/../../src" "$scratch/src"
"$check" "$scratch/src" >/dev/null || { echo "FAIL: the untouched sources fail the check"; failed=1; }
printf '#include "platform/ads/ads_service.h"\n' >>"$scratch/src/game/game.cpp"
"$check" "$scratch/src" >/dev/null || { echo "FAIL: an interface include fails the check"; failed=1; }
exit $failed
