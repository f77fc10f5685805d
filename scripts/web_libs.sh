#!/usr/bin/env bash
# Builds the C libraries of the browser build (SDL2 with its image, font and sound
# libraries, FreeType, HarfBuzz, SQLite, Nettle) from Debian's source packages with
# emscripten, once, into a cache outside the clone (scripts/web_env.sh says where). Each
# library sits in a folder named by its source version and emscripten's, so a new version
# is built beside the old and a built one is never built again.
# Usage: scripts/web_libs.sh [jobs, default 6]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-6}
source scripts/web_env.sh
plum_web_toolchain

source scripts/source_packages.sh

prefix="$PLUM_WEB_PREFIX/prefix"
lib_label=web
lib_cache=$PLUM_WEB_CACHE
lib_prefix=$prefix
lib_stamps=$PLUM_WEB_PREFIX/stamps
lib_configure=(emcmake cmake)
lib_options=(-DCMAKE_FIND_ROOT_PATH="$prefix" -DSDL2_DIR="$prefix/lib/cmake/SDL2")
mkdir -p "$lib_cache/sources" "$prefix"

build_sdl2() {
    cmake_lib sdl2 "$1" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF \
        -DSDL_PTHREADS=OFF
}
build_sdl2_image() {
    cmake_lib sdl2_image "$1" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
        -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON \
        -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_JXL=OFF \
        -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_SVG=OFF
    # Its static configuration asks for the PNG and JPEG libraries even with the built-in
    # decoder, and names only the -static target.
    local cfg
    cfg=$(find "$prefix" -name 'SDL2_image-static-targets.cmake' | head -1)
    fix_static_config "$(dirname "$cfg")/SDL2_imageConfig.cmake" SDL2_image
    sed -i -E 's/^([[:space:]]*)(find_dependency\((JPEG|PNG|ZLIB)[^)]*\))/\1# \2/' \
        "$(dirname "$cfg")/SDL2_imageConfig.cmake"
}
build_freetype() {
    cmake_lib freetype "$1" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
        -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}
build_harfbuzz() {
    cmake_lib harfbuzz "$1" -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF \
        -DHB_HAVE_GOBJECT=OFF -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF -DHB_BUILD_TESTS=OFF
}
build_sdl2_ttf() {
    cmake_lib sdl2_ttf "$1" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON
    local cfg
    cfg=$(find "$prefix" -name 'SDL2_ttfConfig.cmake' | head -1)
    fix_static_config "$cfg" SDL2_ttf
}
build_sdl2_mixer() {
    cmake_lib sdl2_mixer "$1" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
        -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
        -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_WAVPACK=OFF \
        -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON
    local cfg
    cfg=$(find "$prefix" -name 'SDL2_mixerConfig.cmake' | head -1)
    fix_static_config "$cfg" SDL2_mixer
}
build_sqlite3() {
    # The single-file form is generated natively from the source tree, then compiled for
    # the browser: one thread, no loadable extensions, and the rollback journal (the
    # write-ahead log needs shared memory between connections).
    local tree=$1 work="$lib_cache/build/sqlite3"
    rm -rf "$work"
    mkdir -p "$work"
    (cd "$work" && "$tree/configure" --disable-tcl >/dev/null && make -j "$jobs" sqlite3.c >/dev/null)
    emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_WAL \
        -c "$work/sqlite3.c" -o "$work/sqlite3.o"
    mkdir -p "$prefix/lib" "$prefix/include"
    emar rcs "$prefix/lib/libsqlite3.a" "$work/sqlite3.o"
    cp "$work/sqlite3.h" "$work/sqlite3ext.h" "$prefix/include/"
    rm -rf "$work"
}
build_nettle() {
    local tree=$1 work="$lib_cache/build/nettle"
    rm -rf "$work"
    cp -a "$tree" "$work"  # with its times, so make regenerates nothing of autoconf's
    # Its table generators run on the build machine.
    (cd "$work" && CC_FOR_BUILD=cc emconfigure ./configure --host=wasm32-unknown-emscripten --prefix="$prefix" \
        --disable-assembler --disable-shared --disable-documentation --disable-openssl \
        --disable-public-key --disable-fat >/dev/null 2>&1 &&
        emmake make -j "$jobs" libnettle.a >/dev/null 2>&1)
    mkdir -p "$prefix/lib" "$prefix/include/nettle"
    cp "$work/libnettle.a" "$prefix/lib/"
    cp "$work"/*.h "$prefix/include/nettle/"
    rm -rf "$work"
}

total=$SECONDS
# SDL2's configure checks run one after another, on one core, for minutes: the libraries
# that do not need SDL2 are built beside it meanwhile.
(
    step freetype freetype
    step harfbuzz harfbuzz
    step sqlite3 sqlite3
    step nettle nettle
) &
others=$!
trap 'kill "$others" 2>/dev/null || true' EXIT
step libsdl2 sdl2
wait "$others"
trap - EXIT
step libsdl2-image sdl2_image
step libsdl2-ttf sdl2_ttf
step libsdl2-mixer sdl2_mixer
# The JSON library is headers only: Debian's copy is used as it stands.
json_version=$(dpkg-query -W -f='${Version}' nlohmann-json3-dev)
if ! built "nlohmann-json-$json_version"; then
    rm -rf "$prefix/include/nlohmann"
    cp -r /usr/include/nlohmann "$prefix/include/"
    stamp "nlohmann-json-$json_version"
fi
echo "web libraries ready in $prefix ($((SECONDS - total)) s)"
