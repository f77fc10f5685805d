# Sourced by the web scripts: where the browser build's toolchain state and libraries live.
# Everything goes into a cache outside the clone, so a new clone reuses what was built.
#   PLUM_WEB_CACHE  the cache folder (default: plumparade-web in the user's cache folder)
# After sourcing: EM_CONFIG and EM_CACHE point at a writable copy of Debian's emscripten
# configuration and system-library cache, and PLUM_WEB_PREFIX at the installed libraries.

PLUM_WEB_CACHE=${PLUM_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/plumparade-web}
plum_em_version=$(dpkg-query -W -f='${Version}' emscripten 2>/dev/null || echo none)
plum_em_dir="$PLUM_WEB_CACHE/emscripten-${plum_em_version//[^A-Za-z0-9.+-]/_}"
export EM_CONFIG="$plum_em_dir/config"
export EM_CACHE="$plum_em_dir/cache"
# Debian's emscripten runs its JavaScript tools with the system's node, which must see
# Debian's own JavaScript modules (acorn) when node comes from elsewhere.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
PLUM_WEB_PREFIX="$PLUM_WEB_CACHE/libs-em${plum_em_version//[^A-Za-z0-9.+-]/_}"
export PLUM_WEB_LIBS="$PLUM_WEB_PREFIX/prefix"

# Debian's configuration keeps the system libraries frozen in a read-only folder; some link
# flags build new ones, so the build gets a copy it may add to.
plum_web_toolchain() {
    if [ ! -f "$EM_CONFIG" ] || [ ! -d "$EM_CACHE" ]; then
        mkdir -p "$plum_em_dir"
        rm -rf "$EM_CACHE.tmp"
        cp -r /usr/share/emscripten/cache "$EM_CACHE.tmp"
        mv "$EM_CACHE.tmp" "$EM_CACHE"
        sed -e 's/^FROZEN_CACHE.*/FROZEN_CACHE = False/' /usr/share/emscripten/.emscripten \
            >"$EM_CONFIG"
    fi
}
