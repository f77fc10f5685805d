#include "app/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/store_test_support.h"

namespace {

using plum::SettingsError;
using plum::test::TempFolder;

// Both passphrases are 33 lower-case letters and digits; the table below has 32 or 34 characters,
// a capital or a dash refused.
constexpr const char* kPassA = "aaaa1111bbbb2222cccc3333dddd4444e";
constexpr const char* kPassB = "zzzz9999yyyy8888xxxx7777wwww6666v";

// The arguments go in as raw JSON, so a text must bring its own quotes; that lets a case put a
// bare 123 where a text belongs.
std::string settingsText(const std::string& a, const std::string& b, const std::string& salt) {
    return R"({"store": {"passphrase_a": )" + a + R"(, "passphrase_b": )" + b + R"(, "salt": )" +
           salt + R"(}, "ads": {"unit": "banner-1"}})";
}

// Valid secrets beside the given "promotion" section.
std::string promotionText(const std::string& promotion) {
    return R"({"store": {"passphrase_a": ")" + std::string(kPassA) + R"(", "passphrase_b": ")" +
           kPassB + R"(", "salt": "0011223344556677"}, "promotion": )" + promotion + "}";
}

// Valid secrets beside the given "store_page" value.
std::string storePageText(const std::string& page) {
    return R"({"store": {"passphrase_a": ")" + std::string(kPassA) + R"(", "passphrase_b": ")" +
           kPassB + R"(", "salt": "0011223344556677"}, "store_page": )" + page + "}";
}

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

TEST(Settings, ReadsTheStoreSecretsAndKeepsTheWholeFile) {
    TempFolder folder;
    const auto file = folder / "settings.json";
    plum::testing::writeBytes(file,
                              settingsText(quoted(kPassA), quoted(kPassB), "\"00ff10Ab7c8D9e01\""));
    const plum::Settings settings = plum::loadSettings(file);
    EXPECT_EQ(settings.store.passphraseA, kPassA);
    EXPECT_EQ(settings.store.passphraseB, kPassB);
    // Two hex digits make one byte and either case counts: "Ab" becomes 0xab, "8D" becomes 0x8d.
    const std::array<unsigned char, 8> salt{0x00, 0xff, 0x10, 0xab, 0x7c, 0x8d, 0x9e, 0x01};
    EXPECT_EQ(settings.store.salt, salt);
    EXPECT_EQ(settings.raw.at("ads").at("unit"), "banner-1");
}

TEST(Settings, ThePromotionHostAndItsAuthoritiesFileRelativeToTheSettingsFolder) {
    TempFolder folder;
    const auto file = folder / "settings.json";
    plum::testing::writeBytes(
        file, promotionText(R"({"host": "https://127.0.0.1:8443", "ca_file": "../promo/ca.pem",
                                "store_scheme": "itms-apps"})"));
    const plum::Settings settings = plum::loadSettings(file);
    EXPECT_EQ(settings.promotion.host, "https://127.0.0.1:8443");
    EXPECT_EQ(settings.promotion.caFile, folder.path() / "../promo/ca.pem");
    EXPECT_EQ(settings.promotion.storeScheme, "itms-apps");
    for (const char* host : {"https://example.org", "https://example.org:65535",
                             "https://[::1]:1", "https://[::1]"}) {
        plum::testing::writeBytes(file, promotionText(std::string(R"({"host": ")") + host + "\"}"));
        EXPECT_EQ(plum::loadSettings(file).promotion.host, host);
    }

    plum::testing::writeBytes(file,
                              settingsText(quoted(kPassA), quoted(kPassB), "\"0011223344556677\""));
    const plum::Settings without = plum::loadSettings(file);
    EXPECT_EQ(without.promotion.host, "");  // no section: no banner is asked for
    EXPECT_TRUE(without.promotion.caFile.empty());
    EXPECT_EQ(without.promotion.storeScheme, "");  // banners open web pages only
}

TEST(Settings, TheStorePageForADesktop) {
    TempFolder folder;
    const auto file = folder / "settings.json";
    for (const char* page :
         {"https://store.example/apps/plum", "https://store.example:8443/a@b",
          "https://[::1]:443?app=plum", "https://store.example"}) {
        plum::testing::writeBytes(file, storePageText(std::string("\"") + page + '"'));
        EXPECT_EQ(plum::loadSettings(file).storePage, page);
    }
    plum::testing::writeBytes(file, promotionText(R"({"host": "https://localhost"})"));
    EXPECT_EQ(plum::loadSettings(file).storePage, "");
}

TEST(Settings, CommittedDevelopmentCopyIsValid) {
    const char* source = std::getenv("PLUM_SOURCE_DIR");
    // Must be an ASSERT: it ends the test before a null pointer reaches the path constructor.
    ASSERT_NE(source, nullptr) << "PLUM_SOURCE_DIR names the source tree";
    const plum::Settings settings =
        plum::loadSettings(std::filesystem::path(source) / "config/settings.json");
    // A development build asks only the development server on this machine.
    EXPECT_EQ(settings.promotion.host.rfind("https://127.0.0.1:", 0), 0u)
        << settings.promotion.host;
}

struct BadSettings {
    // Labels the case in failures and also becomes its file name, so it must be unique and hold no
    // slash.
    const char* what;
    std::string text;  // the file's content; empty: no file at all
    const char* key;   // what the message must name
};

// Every bad file holds the secret kPassB, which no message may show.
const std::string kSecret = quoted(kPassB);
// Built at run time in order of definition, so kSecret and kSalt must stay above the table that
// uses them.
const std::string kSalt = "\"0011223344556677\"";

const BadSettings kBadSettings[] = {
    {"missing file", "", "missing"},
    {"not JSON", R"({"store": {"passphrase_b": )" + kSecret + ", oops", "JSON"},
    {"not an object", "[" + kSecret + "]", "store"},
    {"no store", R"({"other": )" + kSecret + "}", "store"},
    {"store not an object", R"({"store": )" + kSecret + "}", "store"},
    {"passphrase_a missing", R"({"store": {"passphrase_b": )" + kSecret + "}}", "passphrase_a"},
    {"passphrase_a too short", settingsText(quoted(kPassB).erase(1, 1), kSecret, kSalt),
     "passphrase_a"},
    {"passphrase_a too long", settingsText(quoted(std::string(kPassB) + "x"), kSecret, kSalt),
     "passphrase_a"},
    {"passphrase_a upper case", settingsText(quoted("A" + std::string(kPassB + 1)), kSecret, kSalt),
     "passphrase_a"},
    {"passphrase_a with a dash",
     settingsText(quoted("-" + std::string(kPassB + 1)), kSecret, kSalt), "passphrase_a"},
    {"passphrase_b a number", settingsText(kSecret, "123", kSalt), "passphrase_b"},
    {"salt missing",
     R"({"store": {"passphrase_a": )" + kSecret + R"(, "passphrase_b": )" + kSecret + "}}", "salt"},
    {"salt too short", settingsText(kSecret, kSecret, "\"001122334455667\""), "salt"},
    {"salt too long", settingsText(kSecret, kSecret, "\"001122334455667788\""), "salt"},
    {"salt not hex", settingsText(kSecret, kSecret, "\"00112233445566zz\""), "salt"},
    {"salt with sign", settingsText(kSecret, kSecret, "\"+0112233445566ff\""), "salt"},
    {"salt a number", settingsText(kSecret, kSecret, "1122334455667788"), "salt"},
    {"number too large for a double", settingsText(kSecret, kSecret, "1e400"), "JSON"},
    {"number too large elsewhere",
     R"({"store": {"passphrase_b": )" + kSecret + R"(, "n": -1e400}})", "JSON"},
    {"promotion not an object", promotionText("1"), "promotion"},
    {"promotion without host", promotionText("{}"), "promotion.host"},
    {"promotion host over plain http", promotionText(R"({"host": "http://127.0.0.1:8443"})"),
     "promotion.host"},
    {"promotion host with a path", promotionText(R"({"host": "https://127.0.0.1:8443/cross"})"),
     "promotion.host"},
    {"promotion host without a host", promotionText(R"({"host": "https://"})"), "promotion.host"},
    {"promotion host with a port past 65535",
     promotionText(R"({"host": "https://127.0.0.1:99999"})"), "promotion.host"},
    {"promotion host with port 0", promotionText(R"({"host": "https://localhost:0"})"),
     "promotion.host"},
    {"promotion host with an empty port", promotionText(R"({"host": "https://localhost:"})"),
     "promotion.host"},
    {"promotion host with a port of letters",
     promotionText(R"({"host": "https://localhost:https"})"), "promotion.host"},
    {"promotion host with a signed port", promotionText(R"({"host": "https://localhost:+443"})"),
     "promotion.host"},
    {"promotion host with only a port", promotionText(R"({"host": "https://:443"})"),
     "promotion.host"},
    {"promotion host with an unclosed address",
     promotionText(R"({"host": "https://[::1:8443"})"), "promotion.host"},
    {"promotion ca_file not a text",
     promotionText(R"({"host": "https://localhost", "ca_file": 3})"), "promotion.ca_file"},
    {"store page of the phone store", storePageText(R"("market://details?id=x")"), "store_page"},
    {"store page over plain http", storePageText(R"("http://store.example/x")"), "store_page"},
    {"store page without a host", storePageText(R"("https:///x")"), "store_page"},
    {"store page with a space", storePageText(R"("https://store.example/a b")"), "store_page"},
    {"store page a number", storePageText("7"), "store_page"},
    {"store page with a port past 65535", storePageText(R"("https://store.example:99999/x")"),
     "store_page"},
    {"store page with an empty port", storePageText(R"("https://store.example:/x")"),
     "store_page"},
    {"store page with a user part", storePageText(R"("https://store.example@evil.example/x")"),
     "store_page"},
    {"promotion store_scheme not a text",
     promotionText(R"({"host": "https://localhost", "store_scheme": 1})"), "promotion.store_scheme"},
    {"promotion store_scheme empty",
     promotionText(R"({"host": "https://localhost", "store_scheme": ""})"),
     "promotion.store_scheme"},
    {"promotion store_scheme with its separator",
     promotionText(R"({"host": "https://localhost", "store_scheme": "market://"})"),
     "promotion.store_scheme"},
    {"promotion store_scheme starting with a digit",
     promotionText(R"({"host": "https://localhost", "store_scheme": "1store"})"),
     "promotion.store_scheme"},
};

TEST(Settings, RejectsBadFilesNamingFileAndKeyButNoValue) {
    TempFolder folder;
    for (const BadSettings& bad : kBadSettings) {
        SCOPED_TRACE(bad.what);
        const auto file = folder / (std::string(bad.what) + ".json");
        if (!bad.text.empty()) plum::testing::writeBytes(file, bad.text);
        try {
            plum::loadSettings(file);
            ADD_FAILURE() << "accepted";
        } catch (const SettingsError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(file.string()), std::string::npos) << message;
            EXPECT_NE(message.find(bad.key), std::string::npos) << message;
            EXPECT_EQ(message.find(kPassB), std::string::npos) << message;
            // Looks for the middle piece "9999yyyy", to catch a message that quotes only part of
            // the secret.
            EXPECT_EQ(message.find(std::string(kPassB).substr(4, 8)), std::string::npos) << message;
            // A parser's own error text can quote the number it could not hold; "-1e400" contains
            // this text too, so both overflow rows are covered.
            EXPECT_EQ(message.find("1e400"), std::string::npos) << message;
        } catch (const std::exception& e) {
            // An error of another type, such as one from the JSON parser, fails only this case and
            // the loop goes on.
            ADD_FAILURE() << "not a settings error: " << e.what();
        }
    }
}

TEST(Settings, RejectsAFolderInPlaceOfTheFile) {
    TempFolder folder;
    // On POSIX systems a folder can often be opened for reading and only the read fails, so
    // checking the open alone may miss it.
    EXPECT_THROW(plum::loadSettings(folder.path()), SettingsError);
}

}  // namespace
