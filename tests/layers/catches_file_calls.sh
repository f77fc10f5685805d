#!/usr/bin/env bash
# The file rule must name every file call planted in a test-only library, however its source
# spells it, and pass a library whose file calls are only named in comments and strings.
# Usage: catches_file_calls.sh PLANTED_LIBRARY COMMENTS_LIBRARY
set -euo pipefail
check="$(cd "$(dirname "$0")" && pwd)/../../scripts/check_file_calls.sh"
planted=$1
comments=$2

# object | what the rule must say it calls
cases=(
  "c_names.cpp.o|calls remove"
  "c_names.cpp.o|calls rename"
  "c_names.cpp.o|calls open"
  "c_names.cpp.o|calls mkdir"
  "c_names.cpp.o|calls fopen"
  "hidden.cpp.o|calls unlink"
  "hidden.cpp.o|calls rmdir"
  "streams.cpp.o|calls std::basic_ofstream<"
  "streams.cpp.o|calls std::filesystem::remove("
  "own_helpers.cpp.o|calls plum::writeRegularFile("
)

failed=0
if out=$("$check" "$planted" 2>&1); then
  echo "FAIL: the planted file calls passed the rule:"; echo "$out"; failed=1
fi
for c in "${cases[@]}"; do
  IFS='|' read -r object says <<<"$c"
  # A C name is a whole link name, followed by the line's reason: "open" is not "openat".
  [[ $says =~ [[:alnum:]_]$ ]] && says+=" ("
  if grep -qF "[$object] $says" <<<"$out"; then
    echo "ok: $object $says"
  else
    echo "FAIL: $object: expected '$says' in: $out"; failed=1
  fi
done

if ! out=$("$check" "$comments" 2>&1); then
  echo "FAIL: file calls named in comments, strings and members' names failed the rule:"
  echo "$out"; failed=1
else
  echo "ok: comments, strings and members pass ($out)"
fi
exit $failed
