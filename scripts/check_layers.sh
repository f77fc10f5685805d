#!/usr/bin/env bash
# Checks that includes point one way between the layers of src/:
#   game/rules   the rule core: the standard library only
#   runtime      the 2D runtime: knows no game, no backend, no outside service
#   platform     backends and outside services: the runtime, and each other's interfaces;
#                only the browser's backend (platform/web/) reaches emscripten
#   game, reels, ui, rewards, services
#                the game: the runtime, the rule core and the interfaces of the outside
#                services; never SDL, libcurl, a backend or a concrete service
#   app          the program: knows everything
# That the game calls no file is checked on the built libraries' symbols, not here
# (scripts/check_file_calls.sh).
# Usage: scripts/check_layers.sh [source root, default: the repo's src/]
# Prints one line per wrong include and exits 1 when there is any.
set -euo pipefail
src=${1:-"$(dirname "$0")/../src"}
cd "$src"

# The interface headers of the outside services and of the picture codec and cache. Stand-ins,
# test doubles and backends live beside them under other names and are for src/app/ alone; a
# new service adds its interface here.
interfaces=(
  platform/ads/ads_service.h
  platform/rewarded/rewarded_service.h
  platform/games/games_service.h
  platform/notify/notification_scheduler.h
  platform/bridge/platform_bridge.h
  platform/http/http_client.h
  platform/system/system_services.h
  platform/picture/picture_codec.h
  platform/picture/picture_header.h
  platform/picture/picture_cache.h
)
is_interface() {
  local i
  for i in "${interfaces[@]}"; do [[ $1 == "$i" ]] && return 0; done
  return 1
}
system_libs='^(SDL|curl/|sqlite3|openssl/|nettle/|httplib|emscripten)'

include_target='#[[:space:]]*include[[:space:]]*[<"]([^>"]+)[>"]'

failures=0
complain() {
    echo "layer check: $1:$2 includes $3 ($4)"
    failures=$((failures + 1))
}

check_file() {
    local file=$1 layer=$2
    local line number target
    while IFS= read -r line; do
        number=${line%%:*}
        [[ $line =~ $include_target ]] || continue
        target=${BASH_REMATCH[1]}
        case $layer in
        rules)
            if [[ $target == */* && $target != game/rules/* ]] || [[ $target == *.h* && $target != game/rules/* ]]; then
                complain "$file" "$number" "$target" "the rule core uses the standard library only"
            fi
            ;;
        runtime)
            if [[ $target =~ ^(game|reels|ui|rewards|services|platform|app)/ ]]; then
                complain "$file" "$number" "$target" "the runtime knows no game, backend or service"
            elif [[ $target =~ $system_libs && ! $target =~ ^sqlite3 ]]; then
                complain "$file" "$number" "$target" "the runtime is backend-neutral"
            fi
            ;;
        platform)
            if [[ $target =~ ^(game|reels|ui|rewards|services|app)/ ]]; then
                complain "$file" "$number" "$target" "platform code knows no game"
            elif [[ $target =~ ^emscripten && $file != platform/web/* ]]; then
                complain "$file" "$number" "$target" "only the web backend reaches the browser"
            fi
            ;;
        game)
            if [[ $target =~ ^app/ ]]; then
                complain "$file" "$number" "$target" "only src/app/ knows the program"
            elif [[ $target =~ ^platform/ ]] && ! is_interface "$target"; then
                complain "$file" "$number" "$target" "the game uses only the services' interfaces"
            elif [[ $target =~ $system_libs && ! $target =~ ^nettle/ ]]; then
                complain "$file" "$number" "$target" "the game reaches SDL, libcurl, SQLite and the browser through interfaces"
            fi
            ;;
        esac
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include' "$file" || true)
}

while IFS= read -r file; do
    case $file in
    game/rules/*) layer=rules ;;
    runtime/*) layer=runtime ;;
    platform/*) layer=platform ;;
    game/* | reels/* | ui/* | rewards/* | services/*) layer=game ;;
    *) continue ;;
    esac
    check_file "$file" "$layer"
done < <(find . -type f \( -name '*.h' -o -name '*.cpp' \) | sed 's|^\./||' | sort)

if ((failures > 0)); then
    echo "layer check: $failures wrong include(s)"
    exit 1
fi
echo "layer check: every include points the right way"
