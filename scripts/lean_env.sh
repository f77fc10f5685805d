# Sourced by the scripts of the shipped desktop build: where its own lean libraries live
# (scripts/lean_libs.sh builds them), in a cache outside the clone, so a new clone reuses
# what was built.
#   PLUM_LEAN_CACHE  the cache folder (default: plumparade-lean in the user's cache folder)
# After sourcing: PLUM_LEAN_LIBS is the installed libraries' prefix, which the lean preset
# finds them in. The compiler's version names the folder: a new one builds them again.
PLUM_LEAN_CACHE=${PLUM_LEAN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/plumparade-lean}
plum_cc_version=$(dpkg-query -W -f='${Version}' gcc 2>/dev/null || echo none)
export PLUM_LEAN_LIBS="$PLUM_LEAN_CACHE/gcc-${plum_cc_version//[^A-Za-z0-9.+-]/_}"
