#pragma once
// The encrypted store in which all saved state lives, on top of the runtime's preferences.
// Each value is one preferences entry: the key is the MD5 (hex) of the key text followed by a
// derived key salt, the value the Base64 of AES-256-CBC over the value text followed by its
// own MD5 (hex). Reads check that hash, so a missing, damaged or foreign entry reads as the
// caller's default and never as garbage. Texts are UTF-8.
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/preferences.h"

namespace plum {

// The deployment secrets of the store. They must never change for an installed game, or
// every saved value reads as its default.
struct StoreSecrets {
    std::string passphraseA;              // 33 characters a-z0-9: derives the key salt
    std::string passphraseB;              // 33 characters a-z0-9: derives key and IV
    std::array<unsigned char, 8> salt{};  // PBKDF2 salt of both derivations
};

class EntryCipher;

class EncryptedPrefs {
public:
    // Runs the two key derivations (PBKDF2-HMAC-SHA1, 1000 iterations each), once per
    // instance; the game makes one instance per process.
    EncryptedPrefs(Preferences& prefs, const StoreSecrets& secrets);
    ~EncryptedPrefs();
    EncryptedPrefs(const EncryptedPrefs&) = delete;
    EncryptedPrefs& operator=(const EncryptedPrefs&) = delete;

    void SetInt(const std::string& key, int value);
    void SetString(const std::string& key, const std::string& value);

    // The stored integer, or the default when the entry is absent, damaged or not an
    // optionally signed decimal integer of 32 bits.
    int GetInt(const std::string& key, int defaultValue) const;

    // The stored text, or the default when the entry is absent, damaged or empty.
    std::string GetString(const std::string& key, const std::string& defaultValue) const;

    // The keys (as the game names them) of the values set but not yet committed.
    std::vector<std::string> pendingKeys() const;

private:
    std::optional<std::string> read(const std::string& key) const;

    Preferences& prefs_;
    // Holds the derived secrets and the expanded AES keys.
    std::unique_ptr<EntryCipher> cipher_;
    std::map<std::string, std::string> names_;  // entry key -> the game's key, of every set
};

}  // namespace plum
