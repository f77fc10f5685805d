/*
 * Decides whether a screenshot may be written to a given file, returning the reason when not; it
 * writes nothing itself.
 */
#include "app/screenshot_target.h"

#include <array>
#include <filesystem>

#include "runtime/regular_file.h"

namespace plum {

namespace {

constexpr std::array<unsigned char, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// The size is checked first because std::equal reads eight bytes of `bytes`. The cast matters
// where char is signed: 0x89 would compare as a negative number.
bool startsAsPng(const std::string& bytes) {
    return bytes.size() >= kPngSignature.size() &&
           std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin(),
                      [](unsigned char a, char b) { return a == static_cast<unsigned char>(b); });
}

}  // namespace

std::optional<std::string> screenshotRefusal(const std::string& file, const Options& options) {
    // System calls end a name at its first NUL, so the file written would not be the one checked.
    if (file.find('\0') != std::string::npos)
        return std::string("cannot write a screenshot to a file name with a NUL byte in it");
    if (file.empty()) return std::string("cannot write a screenshot to an empty file name");
    const auto refused = [&](const std::string& why) {
        return "cannot write " + file + ": " + why;
    };
    // Resolved, so a link or ".." leading into one of the game's folders is judged by where it
    // ends.
    const std::filesystem::path target = resolvedFolder(file);
    const struct {
        const std::filesystem::path& folder;
        const char* name;
    } own[] = {{options.dataDir, "data"},
               {options.cacheDir, "cache"},
               {options.configDir, "settings"},
               {options.assetsDir, "asset"}};
    for (const auto& folder : own)
        if (!folder.folder.empty() && isWithin(target, resolvedFolder(folder.folder)))
            return refused(std::string("it lies in the game's ") + folder.name + " folder " +
                           folder.folder.string());
    if (!options.settingsFile.empty() && target == resolvedFolder(options.settingsFile))
        return refused("it is the game's settings file");

    std::error_code error;
    // A file that does not exist is not regular either, so a new name passes.
    const auto status = std::filesystem::status(target, error);
    // A FIFO, a device or a folder is left to the writer, which refuses what is no regular
    // file; a regular file is replaced only when it is a picture already.
    if (std::filesystem::is_regular_file(status)) {
        // A start that cannot be read counts as no PNG, so the file is kept.
        const ReadFile start = readRegularFileStart(target, kPngSignature.size());
        if (!start.bytes || !startsAsPng(*start.bytes))
            return refused("an existing file that is not a PNG is never replaced");
    }
    return std::nullopt;
}

}  // namespace plum
