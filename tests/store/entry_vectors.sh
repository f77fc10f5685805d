#!/usr/bin/env bash
# Pins the stored-entry form of the encrypted store with vectors made only by the sqlite3 and
# openssl command-line tools: (a) entries that the program writes are looked up and decrypted
# with them, (b) entries that they encode and insert are read by the program.
# Usage: entry_vectors.sh PATH/TO/store_entry_tool
set -euo pipefail

tool=$1
for needed in sqlite3 openssl; do
    command -v "$needed" >/dev/null || { echo "entry_vectors: $needed is not installed" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
settings=$work/settings.json
db=$work/prefs.sqlite

# Test secrets of the right form; nothing else uses them.
pass_a=vectors0vectors1vectors2vectors3x
pass_b=cipher00cipher01cipher02cipher03y
salt=a1b2c3d4e5f60718
cat >"$settings" <<JSON
{"store": {"passphrase_a": "$pass_a", "passphrase_b": "$pass_b", "salt": "$salt"}}
JSON

# PBKDF2-HMAC-SHA1, 1000 iterations: 16 bytes from A as Base64, 48 bytes from B as key and IV.
pbkdf2() {  # passphrase length
    openssl kdf -keylen "$2" -kdfopt digest:SHA1 -kdfopt "pass:$1" -kdfopt "hexsalt:$salt" \
        -kdfopt iter:1000 -binary PBKDF2
}
key_salt=$(pbkdf2 "$pass_a" 16 | openssl base64 -A)
key_iv=$(pbkdf2 "$pass_b" 48 | od -An -v -tx1 | tr -d ' \n')
aes_key=${key_iv:0:64}
aes_iv=${key_iv:64:32}

md5() { openssl dgst -md5 -r | cut -c1-32; }  # of stdin, lower-case hex
entry_key() { printf '%s%s' "$1" "$key_salt" | md5; }
encrypt() { openssl enc -aes-256-cbc -K "$aes_key" -iv "$aes_iv" -base64 -A; }
decrypt() { openssl enc -d -aes-256-cbc -K "$aes_key" -iv "$aes_iv" -base64 -A; }
stored() { sqlite3 "$db" "SELECT value FROM prefs WHERE key = '$(entry_key "$1")'"; }
sealed() { printf '%s%s' "$1" "$(printf '%s' "$1" | md5)"; }  # value followed by its hash

passed=0
failed=0
check() {  # what expected actual
    if [[ "$2" == "$3" ]]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAIL $1: expected [$2], got [$3]"
    fi
}

# (a) The program writes; the tools decode.
sixteen='sixteen bytes ok'  # 16 bytes + 32 hex digits: PKCS#7 adds a whole block
declare -A written=(
    [isSound]=False
    [greeting]='Grüße ★'
    [block]=$sixteen
    [hourly]='6/1/2026 12:10:00 PM'
    [Reel1]='3|7|12'
)
args=()
for key in "${!written[@]}"; do args+=("$key" "${written[$key]}"); done
"$tool" "$settings" "$db" put "${args[@]}"
"$tool" "$settings" "$db" putint Credit -300
written[Credit]=-300

check "entry count" "${#written[@]}" "$(sqlite3 "$db" 'SELECT count(*) FROM prefs')"
for key in "${!written[@]}"; do
    value=${written[$key]}
    check "$key decrypts" "$(sealed "$value")" "$(stored "$key" | decrypt)"
    # The IV is fixed, so the whole Base64 text is determined too.
    check "$key stored text" "$(sealed "$value" | encrypt)" "$(stored "$key")"
done
check "full padding block" 64 "$(stored block | openssl base64 -d -A | wc -c | tr -d ' ')"

# (b) The tools encode; the program reads.
insert() {  # key plaintext
    local text
    text=$(printf '%s' "$2" | encrypt)
    sqlite3 "$db" "INSERT OR REPLACE INTO prefs(key, value) VALUES('$(entry_key "$1")', '$text')"
}
insert Bet "$(sealed 2)"
check "integer read" 2 "$("$tool" "$settings" "$db" getint Bet 3)"
insert name "$(sealed 'Grüße ★')"
check "non-ASCII read" 'Grüße ★' "$("$tool" "$settings" "$db" get name default)"
insert full "$(sealed "$sixteen")"
check "full block read" "$sixteen" "$("$tool" "$settings" "$db" get full default)"
insert empty "$(sealed '')"
check "empty text reads as default" default "$("$tool" "$settings" "$db" get empty default)"
insert wronghash "5$(printf '6' | md5)"
check "wrong hash reads as default" 99 "$("$tool" "$settings" "$db" getint wronghash 99)"
insert short abc
check "short text reads as default" default "$("$tool" "$settings" "$db" get short default)"
bad_utf8=$(printf '\xc3\x28')
insert badutf8 "$bad_utf8$(printf '%s' "$bad_utf8" | md5)"
check "invalid UTF-8 reads as default" default "$("$tool" "$settings" "$db" get badutf8 default)"

# A malformed settings file: the tool names the file and shows none of its text.
bad_settings=$work/bad-settings.json
printf '{"store": {"passphrase_a": "%s", "passphrase_b": "%s", "salt": 1e400}}' \
    "$pass_a" "$pass_b" >"$bad_settings"
code=0
message=$("$tool" "$bad_settings" "$db" get Bet 3 2>&1) || code=$?
check "bad settings exit code" 2 "$code"
check "bad settings named" yes "$([[ $message == *"$bad_settings"* ]] && echo yes || echo "no: $message")"
check "bad settings text hidden" yes \
    "$([[ $message != *1e400* && $message != *"$pass_b"* ]] && echo yes || echo "no: $message")"

echo "store entry vectors: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
