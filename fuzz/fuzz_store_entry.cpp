// The encrypted store's reading of a stored entry: any text in the preferences file, as a
// damaged or hostile file may hold it, reads as a value or as the default, never crashes;
// and any value written reads back whole or as the default.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "game/encrypted_prefs.h"
#include "runtime/log.h"
#include "runtime/preferences.h"

namespace {

struct Store {
    Store() {
        std::string folder = (std::filesystem::temp_directory_path() / "fuzz-store-XXXXXX");
        if (!mkdtemp(folder.data())) abort();
        prefs = plum::Preferences::open(std::filesystem::path(folder) / "prefs.sqlite", log);
        encrypted = std::make_unique<plum::EncryptedPrefs>(*prefs, secrets);
        encrypted->SetString("entry", "x");  // finds the stored key of "entry"
        entryKey = prefs->pendingKeys().at(0);
    }
    plum::Log log{false};
    plum::StoreSecrets secrets{"fuzzpassphraseaaaaaaaaaaaaaaa0001",
                               "fuzzpassphrasebbbbbbbbbbbbbbb0002",
                               {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77}};
    std::unique_ptr<plum::Preferences> prefs;
    std::unique_ptr<plum::EncryptedPrefs> encrypted;
    std::string entryKey;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Store store;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string fallback = "\x01 default";

    // The input as a stored entry: nothing is written to the file, reads see pending writes.
    store.prefs->set(store.entryKey, text);
    store.encrypted->GetString("entry", fallback);
    store.encrypted->GetInt("entry", 0);

    // The input as a value: it reads back exactly, or as the default (empty or not UTF-8).
    store.encrypted->SetString("value", text);
    const std::string back = store.encrypted->GetString("value", fallback);
    if (back != text && back != fallback) abort();
    return 0;
}
