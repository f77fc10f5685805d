#!/usr/bin/env bash
# The file rule of the game: the built game libraries reference no file call. What the game
# keeps goes through the preferences (the frame's commit) and the platform's interfaces (the
# picture cache, the outside services); only the platform and the program open, write, move
# or remove files. The rule reads the symbols the compiler left in the libraries' objects,
# so a call is found however the source spells it (a namespace, a using-declaration, a
# macro, a function pointer) and a comment or a string that names one never counts.
# Usage: scripts/check_file_calls.sh LIBRARY... (static libraries or objects)
# Prints one line per object and file call and exits 1 when there is any, or when a
# library cannot be read or holds no symbol at all (the rule would be checking nothing).
set -euo pipefail
(($# > 0)) || { echo "file rule: no library to check" >&2; exit 2; }

# C and POSIX calls that open, make, change, move, remove or look at files and folders, by
# their exact link name (the fortified and 64-bit names too), and the system calls around them.
c_calls=(
  open open64 openat openat64 __open_2 __open64_2 __openat_2 __openat64_2 creat creat64
  fopen fopen64 freopen freopen64 fdopen tmpfile tmpfile64 tmpnam mkstemp mkstemp64 mkstemps
  mkostemp mkostemps mkdtemp
  read write pread pread64 pwrite pwrite64 readv writev close fsync fdatasync sync syncfs
  truncate truncate64 ftruncate ftruncate64 fallocate posix_fallocate
  remove rename renameat renameat2 unlink unlinkat rmdir mkdir mkdirat mkfifo mknod
  link linkat symlink symlinkat readlink readlinkat realpath
  chmod fchmod fchmodat chown fchown lchown fchownat utime utimes utimensat futimens
  stat stat64 lstat lstat64 fstat fstat64 fstatat fstatat64 statx __xstat __lxstat __fxstat
  __xstat64 __lxstat64 __fxstat64 __fxstatat access faccessat euidaccess
  opendir fdopendir readdir readdir64 scandir nftw ftw chdir fchdir getcwd
  dlopen syscall
  sqlite3_open sqlite3_open_v2 sqlite3_open16
  SDL_RWFromFile SDL_LoadFile IMG_Load TTF_OpenFont Mix_LoadMUS
)
# C++ names by their qualified start: the standard library's file streams and file system,
# and the program's own file helpers, which are the platform's means and not the game's seam.
cxx_calls=(
  'std::filesystem::'
  'std::(__cxx11::)?basic_(i|o)?fstream<'
  'std::basic_filebuf<'
  'std::__basic_file<'
  'plum::(readRegularFile|readRegularFileStart|writeRegularFile|openRegularFile)[(]'
  'plum::RegularFileWriter::'
  'plum::openOwnDatabase[(]'
)
c_pattern="^($(IFS='|'; echo "${c_calls[*]}"))(@.*)?\$"
cxx_pattern="^((vtable|VTT|typeinfo|typeinfo name|construction vtable) for )?($(IFS='|'; echo "${cxx_calls[*]}"))"

failures=0
for library in "$@"; do
    # "library[object]: symbol type value size", one symbol a line, names as the linker
    # sees them; the C++ ones demangled line by line beside their objects.
    if ! listing=$(nm -A -P "$library" 2>&1); then
        echo "file rule: cannot read the symbols of $library: $listing"
        failures=$((failures + 1))
        continue
    fi
    listing=$(awk 'NF >= 3 { o = $1; sub(/:$/, "", o); print o "\t" $2 }' <<<"$listing")
    if [[ -z $listing ]]; then
        echo "file rule: $library holds no symbol"
        failures=$((failures + 1))
        continue
    fi
    objects=$(cut -f1 <<<"$listing")
    names=$(cut -f2 <<<"$listing" | c++filt)
    found=$(paste <(cat <<<"$objects") <(cat <<<"$names") | sort -u |
        awk -F'\t' -v c="$c_pattern" -v x="$cxx_pattern" '$2 ~ c || $2 ~ x {
            n = split($1, path, "/")
            print "file rule: " path[n] " calls " $2 " (the game reaches files through the platform)"
        }')
    if [[ -n $found ]]; then
        echo "$found"
        failures=$((failures + $(wc -l <<<"$found")))
    fi
done

if ((failures > 0)); then
    echo "file rule: $failures file call(s) or unreadable librar(ies)"
    exit 1
fi
echo "file rule: no file call in $# librar(ies)"
