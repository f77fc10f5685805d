// Writes and reads entries of the encrypted store from the command line, so that a script
// can check the stored form with tools of its own:
//   store_entry_tool SETTINGS PREFS put KEY TEXT [KEY TEXT]...
//   store_entry_tool SETTINGS PREFS putint KEY NUMBER
//   store_entry_tool SETTINGS PREFS get KEY DEFAULT      (prints the text, no line break)
//   store_entry_tool SETTINGS PREFS getint KEY DEFAULT   (prints the number)
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "app/settings.h"
#include "game/encrypted_prefs.h"
#include "game/saved_values.h"
#include "runtime/preferences.h"

namespace {

int usage() {
    std::fputs("usage: store_entry_tool SETTINGS PREFS put|putint|get|getint KEY VALUE...\n",
               stderr);
    return 2;
}

int run(int argc, char** argv) {
    if (argc < 6) return usage();
    const plum::Settings settings = plum::loadSettings(argv[1]);
    plum::Log log;
    auto prefs = plum::Preferences::open(argv[2], log);
    plum::EncryptedPrefs store(*prefs, settings.store);
    const std::string_view command = argv[3];
    if (command == "put" && argc % 2 == 0) {
        for (int i = 4; i < argc; i += 2) store.SetString(argv[i], argv[i + 1]);
    } else if (command == "putint" && argc == 6) {
        const auto number = plum::parseDecimalInt(argv[5]);
        if (!number) return usage();
        store.SetInt(argv[4], *number);
    } else if (command == "get" && argc == 6) {
        const std::string text = store.GetString(argv[4], argv[5]);
        std::fwrite(text.data(), 1, text.size(), stdout);
    } else if (command == "getint" && argc == 6) {
        const auto fallback = plum::parseDecimalInt(argv[5]);
        if (!fallback) return usage();
        std::printf("%d", store.GetInt(argv[4], *fallback));
    } else {
        return usage();
    }
    return prefs->commit() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "store_entry_tool: %s\n", e.what());
        return 2;
    }
}
