# The page: plumparade.js, .wasm and .data (the assets and settings, loaded into the page's
# file system at / as they sit next to the desktop program, less the pictures), one data
# file per picture set, the page's own HTML and script, its service worker, web app
# manifest and icons, all static files in the build's bin folder under names with their
# content's hash, each with its .gz and .br (see tools/web_build/finish.mjs).
set(plum_page_dir ${CMAKE_CURRENT_LIST_DIR})
set(plum_page_funcs ${CMAKE_BINARY_DIR}/page_library_funcs.json)
# The caption font cut to the Latin scripts, punctuation and currency signs (every text the
# game draws is among them): a fifth of the whole font in the page's first download. Made
# with Debian's fontTools (python3-fonttools), under the font's own path in the data.
find_program(PLUM_FONTTOOLS_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
set(plum_caption_font ${PROJECT_SOURCE_DIR}/assets/Fonts/DejaVuSansCondensed-Bold.ttf)
set(plum_caption_subset ${CMAKE_BINARY_DIR}/page-fonts/DejaVuSansCondensed-Bold.ttf)
add_custom_command(OUTPUT ${plum_caption_subset}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/page-fonts
    COMMAND ${PLUM_FONTTOOLS_PYTHON} -m fontTools.subset ${plum_caption_font}
        --unicodes=U+0000-024F,U+0300-036F,U+1E00-1EFF,U+2000-206F,U+20A0-20CF,U+2122,U+FFFD
        --layout-features=* --output-file=${plum_caption_subset}
    DEPENDS ${plum_caption_font}
    COMMENT "Cutting the caption font for the page")
add_custom_target(plum_page_fonts DEPENDS ${plum_caption_subset})
add_dependencies(plumparade plum_page_fonts)
# SDL's audio needs these helpers kept in the JavaScript (a shell would eat the $ signs,
# so they come from a file).
file(WRITE ${plum_page_funcs} [=[["$autoResumeAudioContext", "$dynCall"]]=])
target_link_options(plumparade PRIVATE
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=67108864
    -sFORCE_FILESYSTEM=1
    -sMIN_WEBGL_VERSION=1
    -sMAX_WEBGL_VERSION=2
    -sENVIRONMENT=web
    "-sEXPORTED_FUNCTIONS=['_main','_plum_automation','_plum_leave']"
    "-sEXPORTED_RUNTIME_METHODS=['ccall','FS','ENV','addRunDependency','removeRunDependency']"
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${plum_page_funcs}
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets"
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/config@/config"
    "SHELL:--exclude-file ${PROJECT_SOURCE_DIR}/assets/Promo"
    "SHELL:--exclude-file ${PROJECT_SOURCE_DIR}/assets/Images"
    "SHELL:--exclude-file ${PROJECT_SOURCE_DIR}/assets/Web"
    # The desktop's window icons: a page has its favicon.
    "SHELL:--exclude-file ${PROJECT_SOURCE_DIR}/assets/Icons"
    "SHELL:--exclude-file ${plum_caption_font}"
    "SHELL:--preload-file ${plum_caption_subset}@/assets/Fonts/DejaVuSansCondensed-Bold.ttf")
set_property(TARGET plumparade APPEND PROPERTY LINK_DEPENDS
    ${plum_page_funcs} ${plum_caption_subset})
find_program(PLUM_NODE node REQUIRED)
set(plum_file_packager ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py)
if(NOT EXISTS ${plum_file_packager})
    get_filename_component(plum_file_packager ${CMAKE_C_COMPILER} DIRECTORY)
    set(plum_file_packager ${plum_file_packager}/tools/file_packager.py)
endif()
file(GLOB plum_page_pictures CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/Images/*)
file(GLOB plum_page_icons CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/Web/*)
add_custom_command(OUTPUT ${PLUM_RUNTIME_DIR}/index.html ${PLUM_RUNTIME_DIR}/sw.js
    COMMAND ${CMAKE_COMMAND} -E env PLUM_FILE_PACKAGER=${plum_file_packager}
        ${PLUM_NODE} ${PROJECT_SOURCE_DIR}/tools/web_build/finish.mjs
        --bin ${PLUM_RUNTIME_DIR} --page ${plum_page_dir} --assets ${PROJECT_SOURCE_DIR}/assets
        --pictures
    DEPENDS plumparade ${plum_page_dir}/index.html ${plum_page_dir}/page.js
        ${plum_page_dir}/sw.js ${plum_page_dir}/manifest.webmanifest
        ${PROJECT_SOURCE_DIR}/tools/web_build/finish.mjs
        ${PROJECT_SOURCE_DIR}/assets/manifest.json ${plum_page_pictures} ${plum_page_icons}
    COMMENT "Finishing the page: picture sets, hashed names, service worker, compressed copies")
add_custom_target(plum_page ALL DEPENDS ${PLUM_RUNTIME_DIR}/index.html ${PLUM_RUNTIME_DIR}/sw.js)
