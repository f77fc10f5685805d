/*
 * Keeps named values in the preferences as encrypted text under hashed keys. A write goes through
 * SetString, where EntryCipher seals the value and hashes the key before both reach the
 * preferences; a read hashes the key the same way, then opens what it finds. SetInt and GetInt are
 * decimal text over the same path. Opening checks each layer in turn, and a failure at any of them
 * ends as the caller's default. The hashed keys cannot be turned back, so the names seen by
 * SetString are remembered for pendingKeys.
 */
#include "game/encrypted_prefs.h"

#include <nettle/aes.h>
#include <nettle/base64.h>
#include <nettle/cbc.h>
#include <nettle/md5.h>
#include <nettle/pbkdf2.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "game/saved_values.h"

namespace plum {
namespace {

constexpr unsigned PBKDF2_ITERATIONS = 1000;
constexpr std::size_t KEY_SALT_BYTES = 16;
constexpr std::size_t KEY_BYTES = AES256_KEY_SIZE;
constexpr std::size_t IV_BYTES = AES_BLOCK_SIZE;
constexpr std::size_t HASH_HEX_DIGITS = 2 * MD5_DIGEST_SIZE;
using Bytes = std::vector<std::uint8_t>;

// N sets how many bytes are derived. SHA-1 yields 20 bytes a block, so the 48 bytes for key and IV
// take three blocks, the last one cut to 8.
template <std::size_t N>
std::array<std::uint8_t, N> pbkdf2(const std::string& passphrase,
                                   const std::array<unsigned char, 8>& salt) {
    std::array<std::uint8_t, N> out{};
    pbkdf2_hmac_sha1(passphrase.size(), reinterpret_cast<const std::uint8_t*>(passphrase.data()),
                     PBKDF2_ITERATIONS, salt.size(), salt.data(), N, out.data());
    return out;
}

std::string encodeBase64(const std::uint8_t* data, std::size_t size) {
    // The raw encoder writes exactly this many characters and no terminator: 16 bytes become 24
    // characters.
    std::string text(BASE64_ENCODE_RAW_LENGTH(size), '\0');
    base64_encode_raw(text.data(), size, data);
    return text;
}

bool isBase64Digit(char ch) {
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
           ch == '+' || ch == '/';
}

// Strict Base64: groups of four, only the 64 digits, at most two '=' at the very end.
// The library's decoder alone would skip whitespace inside the text.
std::optional<Bytes> decodeBase64(std::string_view text) {
    if (text.empty() || text.size() % 4 != 0) return std::nullopt;
    // The double sign is tested first because such a text also ends with a single one. Only the
    // counted padding escapes the digit check below, so a third '=' is refused.
    const std::size_t padding = text.ends_with("==") ? 2 : text.ends_with('=') ? 1 : 0;
    for (std::size_t i = 0; i < text.size() - padding; ++i) {
        if (!isBase64Digit(text[i])) return std::nullopt;
    }
    // This length is an upper bound: 24 characters reserve 18 bytes, though with "==" they hold
    // only 16. The resize below cuts the buffer to what was decoded.
    Bytes bytes(BASE64_DECODE_LENGTH(text.size()));
    base64_decode_ctx context;
    base64_decode_init(&context);
    std::size_t length = bytes.size();
    if (!base64_decode_update(&context, &length, bytes.data(), text.size(), text.data()) ||
        !base64_decode_final(&context)) {
        return std::nullopt;
    }
    bytes.resize(length);
    return bytes;
}

// Well-formed UTF-8: no stray continuation byte, no overlong form, no surrogate, nothing
// above U+10FFFF.
bool isUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned lead = *p++;
        if (lead < 0x80) continue;
        std::size_t more = 0;
        std::uint32_t codePoint = 0;
        std::uint32_t least = 0;
        // Each case takes the payload bits of the lead byte and the smallest code point that needs
        // this length. C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9, which is accepted; C0 80 gives 0,
        // below 0x80, and is refused as overlong.
        if ((lead & 0xE0) == 0xC0) {
            more = 1, codePoint = lead & 0x1F, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            more = 2, codePoint = lead & 0x0F, least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            more = 3, codePoint = lead & 0x07, least = 0x10000;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is refused here, before the loop could read
        // past it.
        if (static_cast<std::size_t>(end - p) < more) return false;
        for (std::size_t i = 0; i < more; ++i, ++p) {
            if ((*p & 0xC0) != 0x80) return false;
            codePoint = (codePoint << 6) | (*p & 0x3F);
        }
        if (codePoint < least || codePoint > 0x10FFFF ||
            (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
            return false;
        }
    }
    return true;
}

}  // namespace

// The stored-entry form: the derived secrets and the two expanded AES key schedules, made
// once, so that an access costs two digests and one cipher pass.
class EntryCipher {
public:
    explicit EntryCipher(const StoreSecrets& secrets) {
        const auto keySalt = pbkdf2<KEY_SALT_BYTES>(secrets.passphraseA, secrets.salt);
        keySalt_ = encodeBase64(keySalt.data(), keySalt.size());
        // One derivation gives 48 bytes: the first 32 are the AES key, the last 16 the IV.
        // Changing either size or their order makes existing entries unreadable.
        const auto keyAndIv = pbkdf2<KEY_BYTES + IV_BYTES>(secrets.passphraseB, secrets.salt);
        std::copy_n(keyAndIv.begin() + KEY_BYTES, IV_BYTES, iv_.begin());
        aes256_set_encrypt_key(&encrypt_, keyAndIv.data());
        // The decryption schedule is computed from the encryption one, so that must be set first.
        aes256_invert_key(&decrypt_, &encrypt_);
    }

    std::string entryKey(std::string_view key) const { return hashHex(key, keySalt_); }

    // PKCS#7 padding: 1 to 16 bytes, each holding the count, so a whole block when the
    // text already ends on a block boundary.
    std::optional<std::string> seal(std::string_view value) const {
        // The hash is encrypted together with the value, and open relies on it being last. For
        // "100" that is 3 + 32 = 35 bytes, padded with 13 bytes of value 13 to 48, which become 64
        // Base64 characters.
        const std::string hash = hashHex(value, {});
        Bytes plain(value.begin(), value.end());
        plain.insert(plain.end(), hash.begin(), hash.end());
        const std::size_t pad = AES_BLOCK_SIZE - plain.size() % AES_BLOCK_SIZE;
        plain.insert(plain.end(), pad, static_cast<std::uint8_t>(pad));
        Bytes sealed(plain.size());
        // The cipher call overwrites the vector it is given with the last encrypted block, so it
        // works on a copy and every entry starts from the same iv_.
        auto iv = iv_;
        cbc_encrypt(&encrypt_, reinterpret_cast<nettle_cipher_func*>(aes256_encrypt),
                    AES_BLOCK_SIZE, iv.data(), plain.size(), sealed.data(), plain.data());
        return encodeBase64(sealed.data(), sealed.size());
    }

    // The value of a stored entry, or nullopt when it is not a sound entry of this store.
    std::optional<std::string> open(std::string_view stored) const {
        const auto sealed = decodeBase64(stored);
        // CBC works on whole blocks only, and the padding check below needs at least one byte to
        // look at.
        if (!sealed || sealed->empty() || sealed->size() % AES_BLOCK_SIZE != 0)
            return std::nullopt;
        std::string text(sealed->size(), '\0');
        auto iv = iv_;
        cbc_decrypt(&decrypt_, reinterpret_cast<nettle_cipher_func*>(aes256_decrypt),
                    AES_BLOCK_SIZE, iv.data(), sealed->size(),
                    reinterpret_cast<std::uint8_t*>(text.data()), sealed->data());
        const auto pad = static_cast<unsigned char>(text.back());
        // The range is checked first: with at least 16 bytes present, a count of 1 to 16 keeps the
        // scan inside the text.
        if (pad == 0 || pad > AES_BLOCK_SIZE ||
            std::any_of(text.end() - pad, text.end(),
                        [pad](char ch) { return static_cast<unsigned char>(ch) != pad; })) {
            return std::nullopt;
        }
        text.resize(text.size() - pad);
        // The hash is ASCII, so on valid UTF-8 its 32 characters are the last 32 bytes.
        if (!isUtf8(text) || text.size() < HASH_HEX_DIGITS) return std::nullopt;
        // The view points into text, so text is shortened only after the comparison. Of 35
        // unpadded bytes, the first 3 are the value and the other 32 its hash.
        const std::string_view value(text.data(), text.size() - HASH_HEX_DIGITS);
        if (hashHex(value, {}) != std::string_view(text).substr(value.size())) return std::nullopt;
        text.resize(value.size());
        return text;
    }

private:
    // MD5 of the two texts one after the other, as 32 lower-case hex digits.
    static std::string hashHex(std::string_view first, std::string_view second) {
        // Two updates in a row give the digest of the joined texts without building the joined
        // string; an empty second text leaves the digest of the first alone.
        md5_ctx context;
        md5_init(&context);
        md5_update(&context, first.size(), reinterpret_cast<const std::uint8_t*>(first.data()));
        md5_update(&context, second.size(),
                   reinterpret_cast<const std::uint8_t*>(second.data()));
        std::uint8_t digest[MD5_DIGEST_SIZE];
        md5_digest(&context, MD5_DIGEST_SIZE, digest);
        static constexpr char HEX[] = "0123456789abcdef";
        std::string hex(HASH_HEX_DIGITS, '\0');
        for (std::size_t i = 0; i < MD5_DIGEST_SIZE; ++i) {
            // High half first: the byte 0x3C becomes "3c".
            hex[2 * i] = HEX[digest[i] >> 4];
            hex[2 * i + 1] = HEX[digest[i] & 0xF];
        }
        return hex;
    }

    aes256_ctx encrypt_{};
    aes256_ctx decrypt_{};
    std::string keySalt_;
    std::array<std::uint8_t, IV_BYTES> iv_{};
};

EncryptedPrefs::EncryptedPrefs(Preferences& prefs, const StoreSecrets& secrets)
    : prefs_(prefs), cipher_(std::make_unique<EntryCipher>(secrets)) {}

// Defined here, where EntryCipher is complete, because the unique_ptr needs the full type to
// delete it.
EncryptedPrefs::~EncryptedPrefs() = default;

void EncryptedPrefs::SetInt(const std::string& key, int value) {
    SetString(key, std::to_string(value));
}

void EncryptedPrefs::SetString(const std::string& key, const std::string& value) {
    auto sealed = cipher_->seal(value);
    if (!sealed) return;
    std::string entryKey = cipher_->entryKey(key);
    // The entry key is copied into the map before the next line moves it away. Setting the same
    // key again leaves the first record in place.
    names_.try_emplace(entryKey, key);
    prefs_.set(std::move(entryKey), std::move(*sealed));
}

std::vector<std::string> EncryptedPrefs::pendingKeys() const {
    std::vector<std::string> keys;
    for (const auto& entryKey : prefs_.pendingKeys()) {
        // Pending entries that were not set through this instance have no known name and are left
        // out.
        const auto name = names_.find(entryKey);
        if (name != names_.end()) keys.push_back(name->second);
    }
    return keys;
}

int EncryptedPrefs::GetInt(const std::string& key, int defaultValue) const {
    const auto text = read(key);
    // Two cases lead to the default: no readable entry, and a readable text that does not parse as
    // an integer.
    return text ? parseDecimalInt(*text).value_or(defaultValue) : defaultValue;
}

std::string EncryptedPrefs::GetString(const std::string& key,
                                      const std::string& defaultValue) const {
    auto text = read(key);
    // An empty string that was stored on purpose also reads back as the default.
    return text && !text->empty() ? std::move(*text) : defaultValue;
}

// Absent, empty and unreadable entries all give nullopt, so callers cannot tell them apart.
std::optional<std::string> EncryptedPrefs::read(const std::string& key) const {
    const auto stored = prefs_.get(cipher_->entryKey(key));
    if (!stored || stored->empty()) return std::nullopt;
    return cipher_->open(*stored);
}

}  // namespace plum
