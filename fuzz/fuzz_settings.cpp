// The deployment settings file: any content is either taken or refused with a settings
// error that names the file and shows none of its text.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/settings.h"
#include "services/game_service_ids.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("fuzz-settings-" + std::to_string(getpid()));
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    try {
        const plum::Settings settings = plum::loadSettings(file);
        try {
            plum::gameServiceIdsFrom(settings.raw);
        } catch (const std::runtime_error&) {
            // Refused with its own message, as at start-up.
        }
    } catch (const plum::SettingsError& e) {
        const std::string message = e.what();
        if (message.find(file.string()) == std::string::npos) abort();
    }
    return 0;
}
