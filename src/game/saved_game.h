#pragma once
// The saved game: every key the game keeps in its encrypted store, with its type, its
// default and its text form, in one table, and the typed reads and writes that go through
// it. No other file spells a saved key. Every read falls back to the key's default on a
// text that is not of its form (game/saved_values.h), so a damaged or foreign entry can
// never put the game into a state it cannot show.
//
//   key              type      default                form
//   Credit           integer   300                    decimal
//   Bet              integer   3                      decimal
//   WinAll           integer   0                      decimal
//   SpinCount        integer   0                      decimal
//   OpenCount        integer   0                      decimal
//   Reel1            stops     0|0|0                  "a|b|c"
//   isSound          bool      True                   True / False
//   isReview1.3.3    bool      False                  True / False
//   hourly           instant   the load + 10 minutes  general date-time
//   daily            instant   the load + 1 hour      general date-time
//   ad               instant   the load               general date-time
//   banner1.3.3      instant   none                   general date-time
//   Volume           integer   100                    decimal, percent 0 to 100
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "game/saved_values.h"
#include "runtime/date_time.h"

namespace plum {

class EncryptedPrefs;

enum class SavedType { Integer, Stops, Bool, Instant };

// One row of the table. `defaultText` is the default in the key's own form; an instant's
// default is `dueFromLoad` after the moment of the load instead (none when it has neither).
struct SavedKeyRow {
    const char* key;
    SavedType type;
    const char* defaultText;
    Ticks dueFromLoad;
    const char* form;
};

enum class SavedInt { Credit, Bet, WinAll, SpinCount, OpenCount };
enum class SavedBool { Sound, Review };
enum class SavedInstant { Hourly, Daily, Ad };

// The whole table, in the order above.
std::span<const SavedKeyRow> savedKeyTable();

class SavedGame {
public:
    static constexpr int kStartCredits = 300;
    static constexpr int kDefaultBet = 3;
    static constexpr int kMaxVolume = 100;

    explicit SavedGame(EncryptedPrefs& prefs) : prefs_(prefs) {}

    // What the start hook reads, at `now`. The due instants come back in the whole-second
    // form their text keeps; the start hook writes them back (set), so a first start saves
    // them.
    struct Loaded {
        int credit = kStartCredits;
        int bet = kDefaultBet;  // 1 to `maxBet`: any other saved value gives the default
        int spinCount = 0;
        ReelStops stops{};
        bool sound = true;
        bool review = false;
        int volume = kMaxVolume;  // percent: a value outside 0 to 100 is brought inside
        Ticks hourly = 0, daily = 0, ad = 0;
    };
    Loaded load(Ticks now, std::span<const int> stripLengths, int maxBet);

    int get(SavedInt key) const;
    void set(SavedInt key, int value);
    bool get(SavedBool key) const;
    void set(SavedBool key, bool value);
    void set(SavedInstant key, Ticks due);
    // The key a due instant is kept under, as the log names it.
    static const char* keyOf(SavedInstant key);
    void setStops(const ReelStops& stops);
    // The sound's volume in percent, brought into 0 to 100.
    void setVolume(int percent);

    // The promotion banner's last showing: the text as kept (the resume check logs it) and
    // the instant it reads as, none when absent or not a date-time.
    std::string bannerShownText() const;
    void setBannerShown(Ticks when);

private:
    Ticks readInstant(SavedInstant key, Ticks now) const;

    EncryptedPrefs& prefs_;
};

}  // namespace plum
