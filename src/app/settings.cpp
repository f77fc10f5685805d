/*
 * Turns the settings JSON into a checked Settings value, or throws SettingsError at the first rule
 * broken. loadSettings reads the bytes and parses them, then passes the "store" object or the
 * whole document to one helper per setting. The helpers share no state; each takes the file path
 * for its messages and reports a bad value through fail(). An absent optional key gives empty
 * text, while one that is present but malformed is an error.
 */
#include "app/settings.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <string_view>

#include "runtime/regular_file.h"
#include "services/banner_link.h"

namespace plum {
namespace {

// The form text in passphrase() spells this number out too, so both must change together.
constexpr std::size_t PASSPHRASE_LENGTH = 33;
// Far more than any settings file; a larger file is not one.
constexpr std::size_t kLargestSettingsFile = std::size_t{4} << 20;

// Being noreturn, it lets callers go on as if their check held: requireText dereferences its
// iterator right after one. Build `problem` from keys, forms and offsets, not from the rejected
// value.
[[noreturn]] void fail(const std::filesystem::path& file, const std::string& problem) {
    throw SettingsError("settings file \"" + file.string() + "\": " + problem);
}

std::string readWhole(const std::filesystem::path& file) {
    // Opened without waiting and read only when regular: a FIFO checked first and opened
    // after could still be swapped in between.
    ReadFile read = readRegularFile(file, kLargestSettingsFile);
    // The move is explicit because a member of a local object is not moved by a plain return.
    if (read.bytes) return std::move(*read.bytes);
    // With an error code, exists() answers false instead of throwing filesystem_error, so a failed
    // lookup is reported as a missing file.
    std::error_code error;
    if (read.notRegular || !std::filesystem::exists(file, error))
        fail(file, "missing or not a file");
    fail(file, "cannot be read (it " + read.error + ")");
}

// The parse_error handler has to stand before the one for its base class, or the byte offset would
// be lost.
nlohmann::json parseJson(const std::filesystem::path& file, const std::string& text) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // The library's message quotes the text near the error, which may be a secret; the
        // byte offset alone locates it.
        fail(file, "not valid JSON (error at byte " + std::to_string(e.byte) + ")");
    } catch (const nlohmann::json::exception&) {
        // A number beyond the range of a double; the message would quote it.
        fail(file, "not valid JSON (a number out of range)");
    }
}

// The result refers into `store`, which must outlive it. An absent key and a value of another type
// get the same message.
const std::string& requireText(const std::filesystem::path& file, const nlohmann::json& store,
                               const char* key, const char* form) {
    const auto it = store.find(key);
    if (it == store.end() || !it->is_string()) {
        fail(file, std::string("\"store.") + key + "\" must be a text of " + form);
    }
    return it->get_ref<const std::string&>();
}

bool isPassphrase(const std::string& text) {
    if (text.size() != PASSPHRASE_LENGTH) return false;
    for (const char ch : text) {
        if (!((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9'))) return false;
    }
    return true;
}

std::string passphrase(const std::filesystem::path& file, const nlohmann::json& store,
                       const char* key) {
    const char* form = "33 characters a-z and 0-9";
    const std::string& text = requireText(file, store, key, form);
    if (!isPassphrase(text)) fail(file, std::string("\"store.") + key + "\" must be " + form);
    return text;
}

std::array<unsigned char, 8> salt(const std::filesystem::path& file, const nlohmann::json& store) {
    const char* form = "16 hex digits (8 bytes)";
    const std::string& text = requireText(file, store, "salt", form);
    std::array<unsigned char, 8> bytes{};
    // The length is checked first, so the loop never reads a pair beyond the end of the text.
    bool ok = text.size() == 2 * bytes.size();
    for (std::size_t i = 0; ok && i < bytes.size(); ++i) {
        const char* first = text.data() + 2 * i;
        // Each pair makes one byte: "1f" gives 31. For "1g" from_chars succeeds with 1 but stops
        // one character early, which only the `end` test catches.
        const auto [end, error] = std::from_chars(first, first + 2, bytes[i], 16);
        ok = error == std::errc() && end == first + 2;
    }
    if (!ok) fail(file, std::string("\"store.salt\" must be ") + form);
    return bytes;
}

// A port number: decimal digits of 1 to 65535.
bool isPort(std::string_view text) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The `end` test refuses "80a", the first-digit test "080", and the range test 65536; a number
    // too big for `unsigned` already fails in `error`.
    return !text.empty() && text[0] != '0' && error == std::errc() &&
           end == text.data() + text.size() && value >= 1 && value <= 65535;
}

// A host (a name, or an address in brackets) with an optional port of 1 to 65535, and no
// user part.
bool isAuthority(std::string_view authority) {
    if (authority.empty() || authority.find_first_of("@ ") != std::string_view::npos) return false;
    std::size_t hostEnd = 0;
    if (authority.front() == '[') {
        hostEnd = authority.find(']');
        // Position 1 means empty brackets, "[]". For "[::1]:8443" the bracket is at 4, so the
        // colon is expected at 5 and the port starts at 6.
        if (hostEnd == std::string_view::npos || hostEnd == 1) return false;
        ++hostEnd;
        if (hostEnd == authority.size()) return true;
        if (authority[hostEnd] != ':') return false;
    } else {
        // The first colon ends the host, so an address with several colons and no brackets fails:
        // "a:1:2" leaves "1:2", which isPort refuses, as it does the empty rest of "host:".
        hostEnd = authority.find(':');
        if (hostEnd == 0) return false;
        if (hostEnd == std::string_view::npos) return true;
    }
    return isPort(authority.substr(hostEnd + 1));
}

// "https://" and a host with an optional port, nothing after it.
bool isServiceHost(const std::string& text) {
    const std::string scheme = "https://";
    // Searching backwards from position 0 can match only at the start, making this a prefix test;
    // it is case-sensitive.
    if (text.rfind(scheme, 0) != 0) return false;
    const std::string_view authority = std::string_view(text).substr(scheme.size());
    return authority.find_first_of("/?#") == std::string_view::npos && isAuthority(authority);
}

PromotionSettings promotion(const std::filesystem::path& file, const nlohmann::json& raw) {
    PromotionSettings settings;
    const auto section = raw.find("promotion");
    if (section == raw.end()) return settings;
    const char* hostForm = "an https:// address with a host and an optional port, no path";
    if (!section->is_object()) fail(file, "\"promotion\" must be an object with \"host\"");
    const auto host = section->find("host");
    // The type test must come before get_ref, which throws the library's own exception on a value
    // that is not a string.
    if (host == section->end() || !host->is_string() ||
        !isServiceHost(host->get_ref<const std::string&>()))
        fail(file, std::string("\"promotion.host\" must be ") + hostForm);
    settings.host = host->get<std::string>();
    if (const auto ca = section->find("ca_file"); ca != section->end()) {
        if (!ca->is_string() || ca->get_ref<const std::string&>().empty())
            fail(file, "\"promotion.ca_file\" must be a path relative to the settings file");
        // Resolved against the settings file's folder, not the working directory:
        // "conf/settings.json" with "ca.pem" gives "conf/ca.pem". Whether that file exists is not
        // checked here.
        settings.caFile = file.parent_path() / ca->get<std::string>();
    }
    if (const auto scheme = section->find("store_scheme"); scheme != section->end()) {
        if (!scheme->is_string() || !isSchemeName(scheme->get_ref<const std::string&>()))
            fail(file,
                 "\"promotion.store_scheme\" must be a URI scheme such as \"market\" (a letter, "
                 "then letters, digits, +, - or .)");
        settings.storeScheme = scheme->get<std::string>();
    }
    return settings;
}

// An https:// address with a host, and nothing a browser would not take as one address.
std::string storePage(const std::filesystem::path& file, const nlohmann::json& raw) {
    const auto page = raw.find("store_page");
    if (page == raw.end()) return {};
    const std::string scheme = "https://";
    const auto authority = [&](const std::string& text) {
        const std::string_view rest = std::string_view(text).substr(scheme.size());
        return rest.substr(0, rest.find_first_of("/?#"));
    };
    // The order of these tests matters: each relies on the ones before it, from the type to the
    // prefix to the cut in `authority`.
    const bool ok =
        page->is_string() && page->get_ref<const std::string&>().rfind(scheme, 0) == 0 &&
        page->get_ref<const std::string&>().find_first_of(" \t\r\n\"<>") == std::string::npos &&
        isAuthority(authority(page->get_ref<const std::string&>()));
    if (!ok) fail(file, "\"store_page\" must be an https:// address");
    return page->get<std::string>();
}

}  // namespace

Settings loadSettings(const std::filesystem::path& file) {
    Settings settings;
    settings.raw = parseJson(file, readWhole(file));
    // On a document that is not an object find() returns end(), so looking before the type test is
    // harmless. The iterator points into settings.raw, which must stay unchanged while `store` is
    // in use.
    const auto store = settings.raw.find("store");
    if (!settings.raw.is_object() || store == settings.raw.end() || !store->is_object()) {
        fail(file, "\"store\" must be an object with passphrase_a, passphrase_b and salt");
    }
    settings.store.passphraseA = passphrase(file, *store, "passphrase_a");
    settings.store.passphraseB = passphrase(file, *store, "passphrase_b");
    settings.store.salt = salt(file, *store);
    settings.promotion = promotion(file, settings.raw);
    settings.storePage = storePage(file, settings.raw);
    return settings;
}

}  // namespace plum
