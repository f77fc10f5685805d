# The browser build: the libraries scripts/web_libs.sh built (PLUM_WEB_LIBS), as the
# imported targets the desktop build finds through its packages.
set(PLUM_WEB ON)

add_library(SQLite::SQLite3 STATIC IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES
    IMPORTED_LOCATION "${PLUM_WEB_LIBS}/lib/libsqlite3.a"
    INTERFACE_INCLUDE_DIRECTORIES "${PLUM_WEB_LIBS}/include")

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${PLUM_WEB_LIBS}/include")

add_library(PkgConfig::NETTLE STATIC IMPORTED)
set_target_properties(PkgConfig::NETTLE PROPERTIES
    IMPORTED_LOCATION "${PLUM_WEB_LIBS}/lib/libnettle.a"
    INTERFACE_INCLUDE_DIRECTORIES "${PLUM_WEB_LIBS}/include")

# Exceptions are on, as on the desktop: bad data from outside is reported through them.
# WebAssembly's own exceptions: code that may throw runs at full speed, where emulated ones
# go through JavaScript at every call that might throw.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# The older C++ library of this emscripten has its coroutines under std::experimental.
add_compile_options(-Wno-deprecated-experimental-coroutine)
include_directories(BEFORE SYSTEM "${PROJECT_SOURCE_DIR}/src/platform/web/compat")

# The page runs on one thread: libraries that ask for the thread library get nothing.
add_library(Threads::Threads INTERFACE IMPORTED)
