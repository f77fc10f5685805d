# The page: plumparade.js, .wasm and .data (the assets and settings, loaded into the page's
# file system at / as they sit next to the desktop program), the page's own HTML and
# script, all static files in the build's bin folder.
set(plum_page_dir ${CMAKE_CURRENT_LIST_DIR})
set(plum_page_funcs ${CMAKE_BINARY_DIR}/page_library_funcs.json)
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
    "SHELL:--exclude-file ${PROJECT_SOURCE_DIR}/assets/Promo")
set_property(TARGET plumparade APPEND PROPERTY LINK_DEPENDS
    ${plum_page_funcs})
add_custom_command(OUTPUT ${PLUM_RUNTIME_DIR}/index.html ${PLUM_RUNTIME_DIR}/page.js
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${plum_page_dir}/index.html
        ${plum_page_dir}/page.js ${PLUM_RUNTIME_DIR}/
    DEPENDS ${plum_page_dir}/index.html ${plum_page_dir}/page.js
    COMMENT "Copying the page next to the program")
add_custom_target(plum_page ALL DEPENDS ${PLUM_RUNTIME_DIR}/index.html ${PLUM_RUNTIME_DIR}/page.js)
