// One seeded session pinned to a hash: the outcomes of a few hundred spins and the saved
// state they leave. A change to the rules, the draws, the reel motion or the saves moves
// the hash; change the committed value only in a commit that says why.
#include <gtest/gtest.h>
#include <nettle/sha2.h>

#include "game/encrypted_prefs.h"
#include "game/rules/random.h"
#include "reels/item.h"
#include "reels/reel.h"
#include "support/game_fixture.h"

namespace plum {
namespace {

std::string sha256Hex(const std::string& text) {
    sha256_ctx context;
    sha256_init(&context);
    sha256_update(&context, text.size(), reinterpret_cast<const std::uint8_t*>(text.data()));
    std::uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&context, SHA256_DIGEST_SIZE, digest);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < SHA256_DIGEST_SIZE; ++i) {
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 15]);
    }
    return out;
}

constexpr const char* kGoldenSession =
    "fe8e9fecf89a5b9e11ba76d39984935aaf9934e21537abb6d3c19a4577b9942c";

// Plays the seeded session of up to 300 spins and returns what it leaves: each spin's stops,
// win type, win, credit and streak, then the saved values. `frame` runs one frame and
// returns nothing; frames of any length must lead to the same record.
template <class RunFrame>
std::string playSession(test::GameFixture& f, RunFrame frame) {
    Game& g = f.game();
    std::string record;
    for (int spin = 0; spin < 300; ++spin) {
        if (g.credit < g.bet) break;
        f.tapSprite("Images/bt_spin");
        for (int i = 0; i < 100000 && g.isSpinning; ++i) frame();
        EXPECT_FALSE(g.isSpinning) << "spin " << spin << " never ended";
        if (g.isSpinning) break;
        f.declineReviewPrompt();  // it covers the spin button
        record += std::to_string(g.reel_index[0][0]) + "," + std::to_string(g.reel_index[0][1]) +
                  "," + std::to_string(g.reel_index[0][2]) + ":" +
                  std::to_string(g.win_type[0][0]) + ":" + std::to_string(g.win) + ":" +
                  std::to_string(g.credit) + ":" + std::to_string(g.lucky_timer) + ";";
        for (int i = 0; i < 3; ++i) EXPECT_EQ(g.reelAt(i)->items[2]->index, g.reel_index[0][i]);
    }
    EncryptedPrefs& store = f.app->store();
    for (const char* key : {"Credit", "Bet", "WinAll", "SpinCount", "OpenCount"})
        record += std::string(key) + "=" + std::to_string(store.GetInt(key, -1)) + ";";
    record += "Reel1=" + store.GetString("Reel1", "") + ";";
    return record;
}

constexpr std::uint32_t kSessionSeed = 20261223;

TEST(Golden, SeededSessionOfThreeHundredSpins) {
    test::GameFixture f(kSessionSeed);
    std::string record = playSession(f, [&] { f.stage().runTargetFrame(); });
    record += "time=" + std::to_string(f.stage().timeNs());
    const std::string hash = sha256Hex(record);
    EXPECT_EQ(hash, kGoldenSession) << "the session now hashes to " << hash << "\n"
                                    << record.substr(0, 400);
}

// The same session with frames of 1 to 40 ms, drawn from a generator of its own: the reels
// and counters run on the fixed step and the waits on game time, so the frame lengths may
// change when things happen but never what the spins give or what is saved.
TEST(Golden, IrregularFramesGiveTheSameSession) {
    test::GameFixture steady(kSessionSeed);
    const std::string expected = playSession(steady, [&] { steady.stage().runTargetFrame(); });

    test::GameFixture irregular(kSessionSeed);
    Random frames(77);
    const std::string got = playSession(irregular, [&] {
        irregular.stage().runFrame(std::int64_t{frames.range(1, 41)} * 1'000'000);
    });
    EXPECT_EQ(got, expected);
}

}  // namespace
}  // namespace plum
