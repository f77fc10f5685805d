/*
 * Encrypts values on their way into the preferences and checks them on their way out. SetInt and
 * SetString seal the value and file it under a hashed name; GetInt and GetString go through read,
 * which hashes the name the same way and opens what it finds. EntryCipher does the cryptography
 * with secrets derived once and two libcrypto contexts that its hashing, sealing and opening
 * change, so one instance must not be used by two threads at once. Because a hashed name cannot be
 * turned back, names_ remembers the original of each key that was set.
 */
#include "game/encrypted_prefs.h"

#include <openssl/asn1.h>
#include <openssl/evp.h>

#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "game/saved_values.h"

namespace plum {
namespace {

// The iteration count and the sizes below are part of the stored format: changing the derivation
// would give other keys, and existing entries would no longer open.
constexpr int PBKDF2_ITERATIONS = 1000;
constexpr int KEY_SALT_BYTES = 16;
constexpr int KEY_BYTES = 32;
constexpr int IV_BYTES = 16;
constexpr int AES_BLOCK_BYTES = 16;
constexpr std::size_t HASH_HEX_DIGITS = 32;

// The free function is a template argument, so the deleter holds no data and the handles need no
// pointer to it.
template <class T, void (*Free)(T*)>
struct Freer {
    void operator()(T* p) const { Free(p); }
};
using Md = std::unique_ptr<EVP_MD, Freer<EVP_MD, EVP_MD_free>>;
using MdContext = std::unique_ptr<EVP_MD_CTX, Freer<EVP_MD_CTX, EVP_MD_CTX_free>>;
using Cipher = std::unique_ptr<EVP_CIPHER, Freer<EVP_CIPHER, EVP_CIPHER_free>>;
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, Freer<EVP_CIPHER_CTX, EVP_CIPHER_CTX_free>>;
using Bytes = std::vector<unsigned char>;

// Checks a raw handle before a member takes ownership. If a later one is missing, the exception
// releases the members already built.
template <class T>
T require(T handle, const char* what) {
    if (!handle) throw std::runtime_error(std::string("encrypted store: libcrypto lacks ") + what);
    return handle;
}

template <std::size_t N>
std::array<unsigned char, N> pbkdf2(const std::string& passphrase,
                                    const std::array<unsigned char, 8>& salt) {
    std::array<unsigned char, N> out{};
    if (PKCS5_PBKDF2_HMAC(passphrase.data(), static_cast<int>(passphrase.size()), salt.data(),
                          static_cast<int>(salt.size()), PBKDF2_ITERATIONS, EVP_sha1(),
                          static_cast<int>(N), out.data()) != 1) {
        throw std::runtime_error("encrypted store: PBKDF2 failed");
    }
    return out;
}

std::string encodeBase64(const unsigned char* data, std::size_t size) {
    // Three bytes become four digits, rounded up: 16 bytes need 24 characters, so 25 are reserved
    // and the resize drops the NUL.
    std::string text(4 * ((size + 2) / 3) + 1, '\0');  // EVP_EncodeBlock adds a NUL
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), data,
                                       static_cast<int>(size));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

bool isBase64Digit(char ch) {
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
           ch == '+' || ch == '/';
}

// Strict Base64: groups of four, only the 64 digits, at most two '=' at the very end.
// EVP_DecodeBlock alone would skip surrounding whitespace and count padding as bytes.
std::optional<Bytes> decodeBase64(std::string_view text) {
    if (text.empty() || text.size() % 4 != 0) return std::nullopt;
    const std::size_t padding = text.ends_with("==") ? 2 : text.ends_with('=') ? 1 : 0;
    // Padding signs are left out of this scan, so a '=' anywhere else fails it; "====" is refused
    // at its first character.
    for (std::size_t i = 0; i < text.size() - padding; ++i) {
        if (!isBase64Digit(text[i])) return std::nullopt;
    }
    Bytes bytes(text.size() / 4 * 3);
    const int length =
        EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                        static_cast<int>(text.size()));
    if (length < 0) return std::nullopt;
    // EVP_DecodeBlock reports three bytes per group whatever the padding: "TWE=" yields 3, and
    // taking off one sign leaves the two bytes of "Ma".
    bytes.resize(static_cast<std::size_t>(length) - padding);
    return bytes;
}

bool isUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t left = text.size();
    while (left > 0) {
        unsigned long codePoint = 0;
        // The result is the number of bytes used, or negative for a malformed or cut-off sequence.
        // An empty text never gets here and counts as valid.
        const int length = UTF8_getc(p, static_cast<int>(left), &codePoint);
        if (length <= 0) return false;
        p += length;
        left -= static_cast<std::size_t>(length);
    }
    return true;
}

}  // namespace

// The stored-entry form: derived secrets plus the libcrypto objects, fetched once and reused
// by every access so that an access costs two digests and one cipher pass.
class EntryCipher {
public:
    explicit EntryCipher(const StoreSecrets& secrets)
        : md5_(require(EVP_MD_fetch(nullptr, "MD5", nullptr), "MD5")),
          aes_(require(EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr), "AES-256-CBC")),
          digest_(require(EVP_MD_CTX_new(), "a digest context")),
          cipher_(require(EVP_CIPHER_CTX_new(), "a cipher context")) {
        const auto keySalt = pbkdf2<KEY_SALT_BYTES>(secrets.passphraseA, secrets.salt);
        // The Base64 text, 24 characters for 16 bytes, is what gets hashed with each key, not the
        // raw bytes.
        keySalt_ = encodeBase64(keySalt.data(), keySalt.size());
        // One derivation of 48 bytes supplies both values: bytes 0 to 31 are the key, 32 to 47 the
        // IV.
        const auto keyAndIv = pbkdf2<KEY_BYTES + IV_BYTES>(secrets.passphraseB, secrets.salt);
        std::copy_n(keyAndIv.begin(), KEY_BYTES, key_.begin());
        std::copy_n(keyAndIv.begin() + KEY_BYTES, IV_BYTES, iv_.begin());
        // Bind the algorithms once; each access then re-initialises with a null algorithm,
        // which keeps the provider's context instead of making a new one.
        if (EVP_DigestInit_ex2(digest_.get(), md5_.get(), nullptr) != 1 ||
            EVP_CipherInit_ex2(cipher_.get(), aes_.get(), key_.data(), iv_.data(), 1, nullptr) !=
                1) {
            throw std::runtime_error("encrypted store: libcrypto cannot set up MD5 or AES");
        }
    }

    // The result depends only on the name and this store's salt, so a read finds the entry that an
    // earlier write made.
    std::string entryKey(std::string_view key) { return hashHex(key, keySalt_); }

    std::optional<std::string> seal(std::string_view value) {
        const std::string hash = hashHex(value, {});
        // CBC padding adds 1 to 16 bytes, so one extra block is enough. The value "250" with its
        // hash is 35 bytes, reserves 51 and fills 48.
        Bytes out(value.size() + hash.size() + AES_BLOCK_BYTES);
        int written = 0;
        int last = 0;
        // The key and IV are set again for each value because the previous pass moved the chaining
        // state on. This call also sets the direction, which lets seal and open share one context.
        if (EVP_EncryptInit_ex2(cipher_.get(), nullptr, key_.data(), iv_.data(), nullptr) != 1 ||
            !encryptPart(out.data(), written, value) || !encryptPart(out.data(), written, hash) ||
            EVP_EncryptFinal_ex(cipher_.get(), out.data() + written, &last) != 1) {
            return std::nullopt;
        }
        return encodeBase64(out.data(), static_cast<std::size_t>(written + last));
    }

    // The value of a stored entry, or nullopt when it is not a sound entry of this store.
    std::optional<std::string> open(std::string_view stored) {
        const auto sealed = decodeBase64(stored);
        // Padded CBC output is always whole blocks, so any other length is refused before
        // decryption.
        if (!sealed || sealed->empty() || sealed->size() % AES_BLOCK_BYTES != 0)
            return std::nullopt;
        std::string text(sealed->size(), '\0');
        auto* out = reinterpret_cast<unsigned char*>(text.data());
        int written = 0;
        int last = 0;
        // A wrong key or damaged data often fails the padding check in the final step; what slips
        // through is left to the hash comparison below.
        if (EVP_DecryptInit_ex2(cipher_.get(), nullptr, key_.data(), iv_.data(), nullptr) != 1 ||
            EVP_DecryptUpdate(cipher_.get(), out, &written, sealed->data(),
                              static_cast<int>(sealed->size())) != 1 ||
            EVP_DecryptFinal_ex(cipher_.get(), out + written, &last) != 1) {
            return std::nullopt;
        }
        // The padding is gone now: 48 bytes sealed from "250" give 32 from the update and 3 from
        // the final step, 35 in all.
        text.resize(static_cast<std::size_t>(written + last));
        // The hash is ASCII, so on valid UTF-8 its 32 characters are the last 32 bytes.
        if (!isUtf8(text) || text.size() < HASH_HEX_DIGITS) return std::nullopt;
        const std::string_view value(text.data(), text.size() - HASH_HEX_DIGITS);
        // Of those 35 bytes the first 3 are the value and the other 32 must equal its hash, digit
        // for digit.
        if (hashHex(value, {}) != std::string_view(text).substr(value.size())) return std::nullopt;
        text.resize(value.size());
        return text;
    }

private:
    // Encrypts the next part of the plaintext to out + written and advances written.
    bool encryptPart(unsigned char* out, int& written, std::string_view text) {
        // Update holds back an incomplete block, so value and hash run on as one stream with no
        // padding between them. The length starts at 0 so that a failed call leaves written
        // unchanged.
        int length = 0;
        const bool ok = EVP_EncryptUpdate(cipher_.get(), out + written, &length,
                                          reinterpret_cast<const unsigned char*>(text.data()),
                                          static_cast<int>(text.size())) == 1;
        written += length;
        return ok;
    }

    // MD5 of the two texts one after the other, as 32 lower-case hex digits.
    std::string hashHex(std::string_view first, std::string_view second) {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        // A null algorithm restarts the digest with the MD5 bound in the constructor, clearing
        // what the last hash left behind.
        if (EVP_DigestInit_ex2(digest_.get(), nullptr, nullptr) != 1 ||
            EVP_DigestUpdate(digest_.get(), first.data(), first.size()) != 1 ||
            EVP_DigestUpdate(digest_.get(), second.data(), second.size()) != 1 ||
            EVP_DigestFinal_ex(digest_.get(), digest, &length) != 1) {
            return {};  // matches no stored hash, so the entry reads as absent
        }
        static constexpr char HEX[] = "0123456789abcdef";
        // Each byte gives two digits, high half first: 0xA7 becomes "a7", and MD5's 16 bytes
        // become 32 digits.
        std::string hex(2 * length, '\0');
        for (unsigned int i = 0; i < length; ++i) {
            hex[2 * i] = HEX[digest[i] >> 4];
            hex[2 * i + 1] = HEX[digest[i] & 0xF];
        }
        return hex;
    }

    Md md5_;
    Cipher aes_;
    MdContext digest_;
    CipherContext cipher_;
    std::string keySalt_;
    std::array<unsigned char, KEY_BYTES> key_{};
    std::array<unsigned char, IV_BYTES> iv_{};
};

// Only a reference to prefs is kept, so it must outlive this object.
EncryptedPrefs::EncryptedPrefs(Preferences& prefs, const StoreSecrets& secrets)
    : prefs_(prefs), cipher_(std::make_unique<EntryCipher>(secrets)) {}

// Defined here because the header only declares EntryCipher, and unique_ptr needs the complete
// type to delete it.
EncryptedPrefs::~EncryptedPrefs() = default;

void EncryptedPrefs::SetInt(const std::string& key, int value) {
    SetString(key, std::to_string(value));
}

void EncryptedPrefs::SetString(const std::string& key, const std::string& value) {
    auto sealed = cipher_->seal(value);
    // A value that cannot be sealed is dropped without an error, and an earlier entry under the
    // key stays as it was.
    if (!sealed) return;
    std::string entryKey = cipher_->entryKey(key);
    // This has to come before the next line moves entryKey away. Setting a key again keeps the
    // name recorded first, which is the same text.
    names_.try_emplace(entryKey, key);
    prefs_.set(std::move(entryKey), std::move(*sealed));
}

std::vector<std::string> EncryptedPrefs::pendingKeys() const {
    std::vector<std::string> keys;
    for (const auto& entryKey : prefs_.pendingKeys()) {
        const auto name = names_.find(entryKey);
        // An entry that was put into the preferences without going through SetString has no
        // recorded name and is left out.
        if (name != names_.end()) keys.push_back(name->second);
    }
    return keys;
}

int EncryptedPrefs::GetInt(const std::string& key, int defaultValue) const {
    const auto text = read(key);
    // Two cases lead to the default: no entry that opens, and an opened text that is not a valid
    // integer.
    return text ? parseDecimalInt(*text).value_or(defaultValue) : defaultValue;
}

std::string EncryptedPrefs::GetString(const std::string& key,
                                      const std::string& defaultValue) const {
    auto text = read(key);
    return text && !text->empty() ? std::move(*text) : defaultValue;
}

std::optional<std::string> EncryptedPrefs::read(const std::string& key) const {
    const auto stored = prefs_.get(cipher_->entryKey(key));
    // An empty entry counts as absent, since sealing never produces an empty text.
    if (!stored || stored->empty()) return std::nullopt;
    return cipher_->open(*stored);
}

}  // namespace plum
