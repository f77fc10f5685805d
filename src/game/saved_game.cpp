/*
 * Reads and writes a game's persistent values through an encrypted key store, with one constant
 * table supplying each key's name, type and default. The typed accessors turn an enum value into a
 * table row, then convert between the row's text form and a C++ value. Loading gathers the
 * start-up values in one pass, repairing a bet, volume or reel entry that is out of range, and
 * calls no setter, so a repaired value reaches the store only when a caller sets it.
 */
#include "game/saved_game.h"

#include <algorithm>
#include <string_view>

#include "game/encrypted_prefs.h"
#include "game/project.h"

namespace plum {
namespace {

constexpr Ticks kMinute = 60 * TICKS_PER_SECOND;
constexpr Ticks kHour = 60 * kMinute;

constexpr const char* kDecimal = "decimal";
constexpr const char* kTrueFalse = "True / False";
constexpr const char* kStopsForm = "a|b|c";
constexpr const char* kInstantForm = "general date-time";

// The keys carrying "1.3.3" are of this version of the game, "Reel1" of its one machine: a
// later version starts without the earlier one's review answer and banner time.
constexpr std::array<SavedKeyRow, 13> kTable{{
    {"Credit", SavedType::Integer, "300", 0, kDecimal},
    {"Bet", SavedType::Integer, "3", 0, kDecimal},
    {"WinAll", SavedType::Integer, "0", 0, kDecimal},
    {"SpinCount", SavedType::Integer, "0", 0, kDecimal},
    {"OpenCount", SavedType::Integer, "0", 0, kDecimal},
    {"Reel1", SavedType::Stops, "0|0|0", 0, kStopsForm},
    {"isSound", SavedType::Bool, "True", 0, kTrueFalse},
    {"isReview1.3.3", SavedType::Bool, "False", 0, kTrueFalse},
    {"hourly", SavedType::Instant, nullptr, 10 * kMinute, kInstantForm},
    {"daily", SavedType::Instant, nullptr, kHour, kInstantForm},
    {"ad", SavedType::Instant, nullptr, 0, kInstantForm},
    {"banner1.3.3", SavedType::Instant, nullptr, 0, kInstantForm},
    {"Volume", SavedType::Integer, "100", 0, kDecimal},
}};

// These indexes are positions in kTable counted from 0, so inserting or moving a row means
// changing them and the offsets in rowOf as well.
constexpr std::size_t kStopsRow = 5;
constexpr std::size_t kBannerRow = 11;
constexpr std::size_t kVolumeRow = 12;

// The enumerators must follow the order of their rows: SpinCount is 3 and lands on row 3.
constexpr std::size_t rowOf(SavedInt key) {
    return static_cast<std::size_t>(key);
}
// The two Bool rows start at 6, after five integers and the stops, so Review (1) gives row 7.
constexpr std::size_t rowOf(SavedBool key) {
    return 6 + static_cast<std::size_t>(key);
}
constexpr std::size_t rowOf(SavedInstant key) {
    return 8 + static_cast<std::size_t>(key);
}

static_assert(kTable[rowOf(SavedInt::OpenCount)].type == SavedType::Integer);
static_assert(kTable[rowOf(SavedBool::Review)].type == SavedType::Bool);
static_assert(kTable[rowOf(SavedInstant::Ad)].type == SavedType::Instant);
static_assert(kTable[kStopsRow].type == SavedType::Stops);
static_assert(kTable[kBannerRow].type == SavedType::Instant);
static_assert(kTable[kVolumeRow].type == SavedType::Integer);
// "isReview" has 8 characters and "banner" 6, so what follows must equal the project version;
// raising the version stops the build until both keys are renamed.
static_assert(std::string_view(kTable[rowOf(SavedBool::Review)].key).substr(8) == PROJECT_VERSION);
static_assert(std::string_view(kTable[kBannerRow].key).substr(6) == PROJECT_VERSION);
// The default texts in the table are not compared here, so a new starting credit or bet has to be
// changed there too.
static_assert(SavedGame::kStartCredits == 300 && SavedGame::kDefaultBet == 3);

// Only for Integer rows: the result is dereferenced unchecked, so the default text must be a valid
// decimal, as "300" is.
int defaultInt(std::size_t row) {
    return *parseDecimalInt(kTable[row].defaultText);
}

}  // namespace

std::span<const SavedKeyRow> savedKeyTable() {
    return kTable;
}

int SavedGame::get(SavedInt key) const {
    const std::size_t row = rowOf(key);
    return prefs_.GetInt(kTable[row].key, defaultInt(row));
}

void SavedGame::set(SavedInt key, int value) {
    prefs_.SetInt(kTable[rowOf(key)].key, value);
}

bool SavedGame::get(SavedBool key) const {
    const SavedKeyRow& row = kTable[rowOf(key)];
    // The default also serves as the parse fallback, so a kept text such as "1" reads as True for
    // isSound and False for isReview1.3.3.
    const bool fallback = parseBool(row.defaultText, false);
    return parseBool(prefs_.GetString(row.key, row.defaultText), fallback);
}

void SavedGame::set(SavedBool key, bool value) {
    prefs_.SetString(kTable[rowOf(key)].key, formatBool(value));
}

void SavedGame::set(SavedInstant key, Ticks due) {
    prefs_.SetString(kTable[rowOf(key)].key, formatGeneralDateTime(due));
}

const char* SavedGame::keyOf(SavedInstant key) {
    return kTable[rowOf(key)].key;
}

void SavedGame::setStops(const ReelStops& stops) {
    prefs_.SetString(kTable[kStopsRow].key, formatReelEntry(stops));
}

void SavedGame::setVolume(int percent) {
    prefs_.SetInt(kTable[kVolumeRow].key, std::clamp(percent, 0, kMaxVolume));
}

std::string SavedGame::bannerShownText() const {
    // This row's defaultText is null, so the call passes a text of its own.
    return prefs_.GetString(kTable[kBannerRow].key, "");
}

void SavedGame::setBannerShown(Ticks when) {
    prefs_.SetString(kTable[kBannerRow].key, formatGeneralDateTime(when));
}

// Each default is the text of its instant, so a first start and a later one read the same
// whole-second form; an unreadable text falls back to that same default.
Ticks SavedGame::readInstant(SavedInstant key, Ticks now) const {
    const SavedKeyRow& row = kTable[rowOf(key)];
    const std::string fallback = formatGeneralDateTime(now + row.dueFromLoad);
    if (auto parsed = parseGeneralDateTime(prefs_.GetString(row.key, fallback))) return *parsed;
    // The dereference relies on formatGeneralDateTime producing text that parseGeneralDateTime
    // accepts.
    return *parseGeneralDateTime(fallback);
}

SavedGame::Loaded SavedGame::load(Ticks now, std::span<const int> stripLengths, int maxBet) {
    Loaded loaded;
    loaded.sound = get(SavedBool::Sound);
    loaded.review = get(SavedBool::Review);
    // Clamped on reading as well as in setVolume, because the store may hold any integer: 150
    // loads as 100, -5 as 0.
    loaded.volume = std::clamp(prefs_.GetInt(kTable[kVolumeRow].key, defaultInt(kVolumeRow)), 0,
                               kMaxVolume);
    loaded.hourly = readInstant(SavedInstant::Hourly, now);
    loaded.daily = readInstant(SavedInstant::Daily, now);
    loaded.ad = readInstant(SavedInstant::Ad, now);

    loaded.spinCount = get(SavedInt::SpinCount);
    loaded.credit = get(SavedInt::Credit);
    loaded.bet = get(SavedInt::Bet);
    // Only this game writes the bet, always 1 to maxBet; any other value came from elsewhere
    // and would take and pay amounts the game never offers.
    if (loaded.bet < 1 || loaded.bet > maxBet) loaded.bet = maxBet;

    const SavedKeyRow& stops = kTable[kStopsRow];
    // One bad part resets all three reels: with strips of 21 stops, "4|11|99" loads as 0, 0, 0.
    loaded.stops = parseReelEntry(prefs_.GetString(stops.key, stops.defaultText), stripLengths);
    return loaded;
}

}  // namespace plum
