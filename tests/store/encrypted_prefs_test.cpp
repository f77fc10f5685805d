/*
 * Checks a store that hides names and values in a SQLite preferences file: what was written must
 * come back, and an entry that is missing, damaged or made with other secrets must read as the
 * caller's default, without an error. Writes go through the store into the preferences and reach
 * the file with a commit, which has to come before the file is opened a second time. The tests
 * then look at the raw row or read through another store. For damage they put altered text back
 * through the preferences, under the same entry key, and read it through the store.
 */
#include "game/encrypted_prefs.h"

#include <gtest/gtest.h>

#include <climits>

#include "support/store_test_support.h"

namespace {

using plum::EncryptedPrefs;
using plum::Log;
using plum::Preferences;
using plum::StoreSecrets;
using plum::testing::Peek;
using plum::test::TempFolder;

// The stores here share these secrets, so one can read what another wrote; the exception is the
// test that alters the salt.
const StoreSecrets kSecrets{"0123456789abcdefghijklmnopqrstuvw",
                            "zyxwvutsrqponmlkjihgfedcba9876543",
                            {0x10, 0x32, 0x54, 0x76, 0x98, 0xba, 0xdc, 0xfe}};

// The order of the members matters: the file path needs the folder, the preferences need the path
// and the log, and the store refers to the preferences. Destruction runs the other way, so the
// store goes before the preferences it uses and the folder goes last.
class EncryptedPrefsTest : public ::testing::Test {
protected:
    // The one entry in the file, after a write through the store and a commit.
    std::pair<std::string, std::string> onlyEntry() {
        // Peek opens the file on its own, so the write has to be committed before it can be seen
        // there. Only for tests that have written a single name, as the row count is checked.
        EXPECT_TRUE(prefs_->commit());
        Peek peek(file_);
        EXPECT_EQ(peek.rows(), 1);
        return {peek.text("SELECT key FROM prefs").value_or(""),
                peek.text("SELECT value FROM prefs").value_or("")};
    }

    TempFolder folder_;
    std::filesystem::path file_ = folder_ / "prefs.sqlite";
    Log log_{false};
    std::unique_ptr<Preferences> prefs_ = Preferences::open(file_, log_);
    EncryptedPrefs store_{*prefs_, kSecrets};
};

TEST_F(EncryptedPrefsTest, ReadsBackWhatItWrote) {
    // Among them are characters outside ASCII, a text of exactly sixteen bytes, which fills a
    // cipher block, and one that spans many blocks.
    const std::vector<std::string> texts{"True",
                                         "Grüße ★",
                                         "sixteen bytes ok",
                                         "0|0|0",
                                         std::string(1000, 'q'),
                                         "6/1/2026 12:10:00 PM"};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        store_.SetString("text" + std::to_string(i), texts[i]);
    }
    for (const int value : {0, -5, 300, INT_MAX, INT_MIN}) {
        store_.SetInt("int" + std::to_string(value), value);
    }
    ASSERT_TRUE(prefs_->commit());

    // A store made later over the same file, as after a restart.
    const auto reopened = Preferences::open(file_, log_);
    // A new store over newly opened preferences, so the answers must come from the file and not
    // from anything the first store remembers.
    EncryptedPrefs later(*reopened, kSecrets);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(later.GetString("text" + std::to_string(i), "default"), texts[i]);
    }
    for (const int value : {0, -5, 300, INT_MAX, INT_MIN}) {
        // The default 42 is none of the written values, so a failed read cannot pass for a good
        // one.
        EXPECT_EQ(later.GetInt("int" + std::to_string(value), 42), value);
    }
    EXPECT_EQ(later.GetString("never written", "default"), "default");
    EXPECT_EQ(later.GetInt("never written", 42), 42);
}

TEST_F(EncryptedPrefsTest, HidesKeysAndValuesAndReplacesEarlierEntries) {
    store_.SetString("Credit", "first");
    store_.SetString("Credit", "second");
    // The row count checked in onlyEntry carries half of this test: one row after two writes means
    // that the same name leads to the same entry key each time.
    const auto [key, value] = onlyEntry();
    EXPECT_EQ(key.size(), 32u);
    EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos) << key;
    EXPECT_EQ(value.find("second"), std::string::npos);
    EXPECT_EQ(store_.GetString("Credit", ""), "second");
}

TEST_F(EncryptedPrefsTest, EmptyTextReadsAsTheDefault) {
    // The caller cannot tell an empty text from a name that was never written.
    store_.SetString("banner1.3.3", "");
    EXPECT_EQ(store_.GetString("banner1.3.3", "default"), "default");
    EXPECT_EQ(store_.GetInt("banner1.3.3", 7), 7);
}

// A sound entry whose text is not well-formed UTF-8 is not a text the game wrote.
TEST_F(EncryptedPrefsTest, TextThatIsNotUtf8ReadsAsTheDefault) {
    // Each text breaks a different rule of UTF-8. For example, C0 AF spells the slash, U+002F, in
    // two bytes where one is enough, ED A0 80 would be U+D800, and F4 90 80 80 would be U+110000.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"stray continuation byte", "a\x80"},
        {"lead byte without its continuation", "\xc3("},
        {"cut at the end", "\xe2\x98"},
        {"overlong slash", "\xc0\xaf"},
        {"overlong three-byte form", "\xe0\x80\xaf"},
        {"surrogate half", "\xed\xa0\x80"},
        {"above U+10FFFF", "\xf4\x90\x80\x80"},
        {"five-byte form", "\xf8\x88\x80\x80\x80"},
    };
    for (const auto& [name, text] : cases) {
        store_.SetString("text", text);
        EXPECT_EQ(store_.GetString("text", "default"), "default") << name;
    }
    // The highest code point must pass, and so must a replacement character that was really
    // written: finding U+FFFD in a text is no proof that it was malformed.
    store_.SetString("text", "\xf4\x8f\xbf\xbf \xef\xbf\xbd");  // U+10FFFF, U+FFFD
    EXPECT_EQ(store_.GetString("text", "default"), "\xf4\x8f\xbf\xbf \xef\xbf\xbd");
}

TEST_F(EncryptedPrefsTest, OtherSecretsReadNothing) {
    store_.SetString("isSound", "False");
    StoreSecrets other = kSecrets;
    // A single bit of the last salt byte, FE to FF, is enough to make the entry unreadable. The
    // default differs from the stored "False", so a successful read would show.
    other.salt[7] ^= 1;
    EXPECT_EQ(EncryptedPrefs(*prefs_, other).GetString("isSound", "True"), "True");
}

TEST_F(EncryptedPrefsTest, GetIntTakesOnlySignedDecimalIntegers) {
    // One sign at most, then digits up to the end of the text, within the range of int. Both
    // limits are tried together with the first value beyond them; 99 marks a refusal, as no
    // accepted case yields it.
    const std::vector<std::pair<std::string, int>> cases{
        {"-5", -5},
        {"+7", 7},
        {"007", 7},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"abc", 99},
        {"2147483648", 99},
        {"-2147483649", 99},
        {"+", 99},
        {"-", 99},
        {"", 99},
        {" 1", 99},
        {"1 ", 99},
        {"1e3", 99},
        {"0x10", 99},
        {"+-5", 99},
        {"5.0", 99},
    };
    for (const auto& [text, expected] : cases) {
        store_.SetString("SpinCount", text);
        EXPECT_EQ(store_.GetInt("SpinCount", 99), expected) << '"' << text << '"';
    }
}

// Each damage of a sound entry, written back under the same entry key.
struct Damage {
    const char* what;
    std::string (*apply)(std::string stored);
};

// Always changes the character and always leaves a letter of the Base64 alphabet, so the length
// and the form stay valid and only the content is wrong. The index must lie inside the text.
std::string replaceAt(std::string text, std::size_t index) {
    text[index] = text[index] == 'A' ? 'B' : 'A';
    return text;
}

// The positions assume the 64 characters checked in the test below. The cuts leave 40, 60 and 63
// characters: 30 bytes, 45 bytes and an incomplete Base64 group. Twenty-two letters A with two
// padding signs decode to 16 zero bytes, one block that is well formed but was never written by
// the store.
const Damage kDamages[] = {
    {"flipped in the first block", [](std::string s) { return replaceAt(s, 2); }},
    {"flipped in the last block", [](std::string s) { return replaceAt(s, s.size() - 6); }},
    {"cut by one block", [](std::string s) { return s.substr(0, s.size() - 24); }},
    {"cut by one group", [](std::string s) { return s.substr(0, s.size() - 4); }},
    {"cut by one character", [](std::string s) { return s.substr(0, s.size() - 1); }},
    {"not Base64", [](std::string) { return std::string("not base64 at all!"); }},
    {"leading spaces", [](std::string s) { return "    " + s; }},
    {"trailing line break", [](std::string s) { return s + "\n"; }},
    {"padding inside", [](std::string s) { return s.substr(0, 8) + "=" + s.substr(9); }},
    {"one block of zeros", [](std::string) { return std::string(22, 'A') + "=="; }},
    {"empty", [](std::string) { return std::string(); }},
};

TEST_F(EncryptedPrefsTest, DamagedEntriesReadAsTheDefault) {
    store_.SetInt("Credit", 300);
    const auto [key, stored] = onlyEntry();
    ASSERT_EQ(store_.GetInt("Credit", -1), 300);
    // 48 bytes make 64 Base64 characters without padding, which the damages that count from the
    // end rely on.
    ASSERT_EQ(stored.size(), 64u);  // "300" + 32 hex digits pad to 48 bytes
    for (const Damage& damage : kDamages) {
        prefs_->set(key, damage.apply(stored));
        EXPECT_EQ(store_.GetInt("Credit", -1), -1) << damage.what;
        EXPECT_EQ(store_.GetString("Credit", "default"), "default") << damage.what;
    }
    // With the sound text back in place the value reads again, so the defaults above came from the
    // damage and not from a store that had stopped reading this entry.
    prefs_->set(key, stored);
    EXPECT_EQ(store_.GetInt("Credit", -1), 300);
}

}  // namespace
