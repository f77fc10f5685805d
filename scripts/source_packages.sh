# Sourced by the scripts that build libraries from Debian's source packages
# (scripts/web_libs.sh, scripts/lean_libs.sh): makes the source packages reachable, fetches
# them and builds them once each.
#   source_version NAME     the version apt would fetch of source package NAME
#   fetch_source NAME DIR   unpacks NAME at that version under DIR, once; prints its folder
#   step NAME KIND          builds source package NAME with the sourcing script's build_KIND
#                           unless the stamp of its version says it is built
#   cmake_lib NAME SRC ...  configures, builds and installs a CMake project with the extra
#                           options given
#   fix_static_config CFG LIB  makes LIB's static configuration file CFG name LIB::LIB too
# The sourcing script sets, before calling the last two:
#   lib_label      the build's name in the lines it prints ("lean", "web")
#   lib_cache      where the sources are kept and the libraries are built
#   lib_prefix     where the libraries are installed
#   lib_stamps     where the stamps of the built ones are kept
#   lib_configure  the configure command, as an array (cmake, or emcmake cmake)
#   lib_options    options every library's configure gets, as an array
#   jobs           how many build jobs

plum_sudo=()
[ "$(id -u)" -eq 0 ] || plum_sudo=(sudo)

# Source packages come from the same archive as the system's binary packages: the build's
# own sources file repeats the system's Debian entries as deb-src entries.
plum_src_list=/etc/apt/sources.list.d/plumparade-web-src.sources
add_source_entries() {
    local tmp entries=""
    tmp=$(mktemp)
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] && [ "$f" != "$plum_src_list" ] || continue
        # deb822 stanzas of Debian's own archive, as deb-src.
        awk 'BEGIN { RS=""; ORS="\n\n" } /debian-archive-keyring|debian/ && /Types:[^\n]*deb/ {
                 sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f" >>"$tmp"
    done
    if [ -f /etc/apt/sources.list ]; then
        grep -E '^deb[[:space:]]' /etc/apt/sources.list | grep debian |
            sed -E 's/^deb[[:space:]]+(\[[^]]*\][[:space:]]+)?/Types: deb-src\nURIs: /' |
            awk '{ if ($1 == "URIs:") { uri=$2; suite=$3; comps=""; for (i=4;i<=NF;i++) comps=comps" "$i;
                   print "URIs: " uri "\nSuites: " suite "\nComponents:" comps "\n" } else print }' >>"$tmp"
    fi
    entries=$(cat "$tmp")
    rm -f "$tmp"
    if [ -z "$entries" ]; then
        echo "no Debian archive entry found in the apt sources to take source packages from" >&2
        exit 1
    fi
    printf '%s\n' "$entries" | "${plum_sudo[@]}" tee "$plum_src_list" >/dev/null
    "${plum_sudo[@]}" apt-get update -qq
}

# The version apt would fetch of a source package (the main suite's, where several suites
# name one, since the security suite's index may name versions whose files are missing).
source_version() {
    apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ { print $2 }' | sort -V | head -1
}

fetch_source() {
    local name=$1 downloads=$2 version
    version=$(source_version "$name")
    [ -n "$version" ] || { echo "no source package $name" >&2; exit 1; }
    local dir="$downloads/$name-$version"
    if [ ! -f "$dir/.unpacked" ]; then
        rm -rf "$dir" "$dir.tmp"
        mkdir -p "$dir.tmp"
        (cd "$dir.tmp" && apt-get source -qq --only-source "$name=$version" >/dev/null 2>&1)
        local tree
        tree=$(find "$dir.tmp" -mindepth 1 -maxdepth 1 -type d | head -1)
        mv "$tree" "$dir"
        rm -rf "$dir.tmp"
        touch "$dir/.unpacked"
    fi
    echo "$dir"
}

built() { [ -f "$lib_stamps/$1" ]; }
stamp() { mkdir -p "$lib_stamps"; touch "$lib_stamps/$1"; }

cmake_lib() {
    local name=$1 src=$2
    shift 2
    local build="$lib_cache/build/$name"
    rm -rf "$build"
    mkdir -p "$lib_cache/build"
    "${lib_configure[@]}" -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$lib_prefix" -DCMAKE_PREFIX_PATH="$lib_prefix" \
        -DBUILD_SHARED_LIBS=OFF "${lib_options[@]}" "$@" >"$build.log" 2>&1 ||
        { tail -30 "$build.log"; exit 1; }
    cmake --build "$build" -j "$jobs" >>"$build.log" 2>&1 || { tail -30 "$build.log"; exit 1; }
    cmake --install "$build" >>"$build.log" 2>&1 || { tail -30 "$build.log"; exit 1; }
    rm -rf "$build"
}

step() {
    local name=$1 version
    version=$(source_version "$name")
    if built "$name-$version"; then return; fi
    echo "== $lib_label library $name $version"
    local start=$SECONDS src
    src=$(fetch_source "$name" "$lib_cache/sources")
    "build_$2" "$src"
    stamp "$name-$version"
    echo "   $name built in $((SECONDS - start)) s"
}

# The static configurations define only X::X-static; the game's build names X::X.
fix_static_config() {
    local cfg=$1 lib=$2
    grep -q "plum alias" "$cfg" && return
    cat >>"$cfg" <<EOF
# plum alias: the static library under the plain name
if(TARGET $lib::$lib-static AND NOT TARGET $lib::$lib)
    add_library($lib::$lib INTERFACE IMPORTED)
    set_target_properties($lib::$lib PROPERTIES INTERFACE_LINK_LIBRARIES $lib::$lib-static)
endif()
EOF
}
[ -f "$plum_src_list" ] || add_source_entries
[ -n "$(source_version libsdl2)" ] || add_source_entries
