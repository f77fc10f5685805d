#!/usr/bin/env bash
# Builds the desktop's own lean copies of SDL2, SDL2_image, SDL2_mixer and SDL2_ttf from
# Debian's source packages, once, as static libraries, into a cache outside the clone
# (scripts/lean_env.sh says where). The shipped build (the lean preset: scripts/play.sh and
# `cmake --install` of it) links them; the default build keeps the system's copies.
#   SDL2        its video and audio back ends (X11, Wayland, PulseAudio, ALSA, ...) and the
#               libraries they need are loaded when one is tried, not at start
#   SDL2_image  the formats the game reads and writes: PNG (libpng, linked) and JPEG (libjpeg,
#               loaded when a JPEG is first read or written)
#   SDL2_mixer  WAV, Ogg Vorbis, FLAC and MP3 by its built-in decoders; Opus, MOD and MIDI by
#               libraries loaded only when such a file is played
#   SDL2_ttf    with HarfBuzz, on the system's FreeType and HarfBuzz
# Each library is stamped with its source version, so a new version is built again and a
# built one is never built twice.
# Usage: scripts/lean_libs.sh [jobs, default 6]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-6}
source scripts/lean_env.sh
source scripts/source_packages.sh

lib_label=lean
lib_cache=$PLUM_LEAN_CACHE
lib_prefix=$PLUM_LEAN_LIBS
lib_stamps=$PLUM_LEAN_LIBS/.stamps
lib_configure=(cmake)
lib_options=(-DCMAKE_POSITION_INDEPENDENT_CODE=ON)
prefix=$lib_prefix
mkdir -p "$lib_cache/sources" "$prefix"

# Library $1's static configuration in the prefix, made to name the plain target too.
alias_static() {
    fix_static_config "$(find "$prefix" -name "${1}Config.cmake" | head -1)" "$1"
}

build_sdl2() {
    # Every back end SDL2 supports on Linux stays in, each loaded on use (SDL's default where
    # the distribution turns it off); no test programs, no shared copy.
    cmake_lib sdl2 "$1" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_STATIC_PIC=ON -DSDL_TEST=OFF \
        -DSDL_X11_SHARED=ON -DSDL_WAYLAND_SHARED=ON -DSDL_WAYLAND_LIBDECOR_SHARED=ON \
        -DSDL_KMSDRM_SHARED=ON -DSDL_PULSEAUDIO_SHARED=ON -DSDL_ALSA_SHARED=ON \
        -DSDL_PIPEWIRE_SHARED=ON -DSDL_JACK_SHARED=ON -DSDL_SNDIO_SHARED=ON \
        -DSDL_LIBSAMPLERATE_SHARED=ON -DSDL_RPATH=OFF
    alias_static SDL2
}
build_sdl2_image() {
    cmake_lib sdl2_image "$1" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF \
        -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_DEPS_SHARED=ON -DSDL2IMAGE_PNG=ON \
        -DSDL2IMAGE_PNG_SHARED=OFF -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_JPG_SHARED=ON \
        -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JXL=OFF \
        -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF \
        -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
        -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
    alias_static SDL2_image
}
build_sdl2_mixer() {
    cmake_lib sdl2_mixer "$1" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF \
        -DSDL2MIXER_DEPS_SHARED=ON -DSDL2MIXER_WAVE=ON -DSDL2MIXER_VORBIS=STB \
        -DSDL2MIXER_FLAC=ON -DSDL2MIXER_FLAC_LIBFLAC=OFF -DSDL2MIXER_FLAC_DRFLAC=ON \
        -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF \
        -DSDL2MIXER_OPUS=ON -DSDL2MIXER_OPUS_SHARED=ON -DSDL2MIXER_MOD=ON \
        -DSDL2MIXER_MOD_MODPLUG=ON -DSDL2MIXER_MOD_MODPLUG_SHARED=ON -DSDL2MIXER_MOD_XMP=OFF \
        -DSDL2MIXER_MIDI=ON -DSDL2MIXER_MIDI_FLUIDSYNTH=ON -DSDL2MIXER_MIDI_FLUIDSYNTH_SHARED=ON \
        -DSDL2MIXER_MIDI_TIMIDITY=ON -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_CMD=OFF
    alias_static SDL2_mixer
}
build_sdl2_ttf() {
    cmake_lib sdl2_ttf "$1" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON
    alias_static SDL2_ttf
}

total=$SECONDS
step libsdl2 sdl2
step libsdl2-image sdl2_image
step libsdl2-mixer sdl2_mixer
step libsdl2-ttf sdl2_ttf
echo "lean libraries ready in $prefix ($((SECONDS - total)) s)"
