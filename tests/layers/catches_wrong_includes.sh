#!/usr/bin/env bash
# The layer check must fail on each kind of breach: one per layer rule, each put into a
# scratch copy of the sources, and pass on the copy as it is.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
check="$here/../../scripts/check_layers.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -r "$here/../../src" "$scratch/src"

# file | line appended to it | what the check must say
cases=(
  "ui/game_view.cpp|#include <SDL.h>|the game reaches SDL"
  "reels/reel.cpp|#include <curl/curl.h>|the game reaches SDL, libcurl"
  "game/game.cpp|#include \"platform/sdl/game_window.h\"|only the services' interfaces"
  "game/game.cpp|#include \"platform/headless/recording_audio.h\"|only the services' interfaces"
  "game/game.cpp|#include \"platform/ads/stand_in_ads.h\"|only the services' interfaces"
  "services/cross_promotion.cpp|#include \"platform/picture/file_picture_cache.h\"|only the services' interfaces"
  "ui/game_view.cpp|#include \"app/settings.h\"|only src/app/ knows the program"
  "runtime/node.cpp|#include \"game/game.h\"|the runtime knows no game"
  "runtime/stage.cpp|#include <SDL.h>|the runtime is backend-neutral"
  "game/rules/machine.cpp|#include \"runtime/log.h\"|the rule core uses the standard library only"
  "platform/headless/recording_audio.cpp|#include \"game/game.h\"|platform code knows no game"
  "ui/game_view.cpp|#include <emscripten.h>|the game reaches SDL, libcurl, SQLite and the browser"
  "game/game.cpp|#include \"platform/web/page_services.h\"|only the services' interfaces"
  "runtime/stage.cpp|#include <emscripten/html5.h>|the runtime is backend-neutral"
  "platform/sdl/game_window.cpp|#include <emscripten.h>|only the web backend reaches the browser"
  "platform/web/page_services.cpp|#include \"game/game.h\"|platform code knows no game"
)

failed=0
for c in "${cases[@]}"; do
  IFS='|' read -r file line reason <<<"$c"
  cp "$scratch/src/$file" "$scratch/kept"
  printf '%s\n' "$line" >>"$scratch/src/$file"
  if out=$("$check" "$scratch/src" 2>&1); then
    echo "FAIL: '$line' in $file passed the check"; failed=1
  elif ! grep -qF "$reason" <<<"$out"; then
    echo "FAIL: '$line' in $file: expected '$reason', got: $out"; failed=1
  else
    echo "ok: '$line' in $file -> $(head -1 <<<"$out")"
  fi
  cp "$scratch/kept" "$scratch/src/$file"
done

# The untouched sources pass, and so does the game including a service's interface. (File
# calls are the file rule's, checked on the built libraries: tests/layers/catches_file_calls.sh.)
"$check" "$scratch/src" >/dev/null || { echo "FAIL: the untouched sources fail the check"; failed=1; }
cat >>"$scratch/src/game/game.cpp" <<'CODE'
#include "platform/ads/ads_service.h"
#include "platform/picture/picture_cache.h"
CODE
"$check" "$scratch/src" >/dev/null || {
  echo "FAIL: the services' interfaces fail the check:"; "$check" "$scratch/src"; failed=1; }
exit $failed
