# The browser build's toolchain: Debian's emscripten, found through emcc on PATH, and the
# libraries scripts/web_libs.sh built into the cache (PLUM_WEB_LIBS, set by
# scripts/web_env.sh; scripts/web.sh and scripts/test.sh set it up).
find_program(PLUM_EMCC emcc REQUIRED)
file(REAL_PATH "${PLUM_EMCC}" plum_emcc_real)
get_filename_component(plum_em_root "${plum_emcc_real}" DIRECTORY)
include("${plum_em_root}/cmake/Modules/Platform/Emscripten.cmake")

if(NOT DEFINED ENV{PLUM_WEB_LIBS} OR NOT EXISTS "$ENV{PLUM_WEB_LIBS}/lib/libSDL2.a")
    message(FATAL_ERROR "The web libraries are not built: run scripts/web.sh (or source "
                        "scripts/web_env.sh after scripts/web_libs.sh)")
endif()
set(PLUM_WEB_LIBS "$ENV{PLUM_WEB_LIBS}" CACHE PATH "The browser build's libraries")
list(APPEND CMAKE_FIND_ROOT_PATH "${PLUM_WEB_LIBS}")
list(APPEND CMAKE_PREFIX_PATH "${PLUM_WEB_LIBS}")
# Emscripten's own system folder has a configuration of its download-on-demand SDL2; the
# one built from Debian's source is meant.
foreach(plum_lib SDL2 SDL2_image SDL2_ttf SDL2_mixer freetype harfbuzz)
    set(${plum_lib}_DIR "${PLUM_WEB_LIBS}/lib/cmake/${plum_lib}" CACHE PATH "" FORCE)
endforeach()
