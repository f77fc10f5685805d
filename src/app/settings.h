#pragma once
// The deployment settings file: JSON with the store secrets under "store" and sections of
// later subsystems beside it. Errors name the file, the key and the expected form, but never
// a value, since the values are secrets.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "game/encrypted_prefs.h"

namespace plum {

// Where the promotion service is: "host" is scheme, host and optional port
// ("https://127.0.0.1:8443"); "ca_file" a PEM file of extra trusted authorities, given
// relative to the settings file's folder and kept here resolved; "store_scheme" the scheme
// of the store's links ("market") that a banner may open beside web pages. All empty
// without the section.
struct PromotionSettings {
    std::string host;
    std::filesystem::path caFile;
    std::string storeScheme;
};

struct Settings {
    StoreSecrets store;
    PromotionSettings promotion;
    // "store_page": the https:// address of the game's page in the store, which a desktop
    // opens for "RATE NOW" in place of the phone store's own address; empty without it.
    std::string storePage;
    nlohmann::json raw;  // the whole file; other subsystems read their own sections
};

class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads and checks the file. "store" must hold "passphrase_a" and "passphrase_b", 33
// characters of a-z and 0-9 each, and "salt", 16 hex digits; an optional "promotion" holds
// "host", an https:// address without a path, and may hold "ca_file", a text, and
// "store_scheme", a URI scheme; an optional "store_page" is an https:// address. Unknown keys
// are ignored.
Settings loadSettings(const std::filesystem::path& file);

}  // namespace plum
