#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <vector>
#include <nlohmann/json.hpp>

#include "platform/sdl/mixer_audio.h"
#include "runtime/assets.h"
#include "runtime/log.h"
#include "support/game_fixture.h"

namespace plum::sdl {
namespace {

// A second of silence as a 16-bit mono WAV file.
void writeSilence(const std::filesystem::path& file) {
    // At 2 bytes a sample, one second is 44,100 bytes. The RIFF size leaves out its own first 8
    // bytes, so the 44-byte header contributes 36, giving 44,136.
    const std::uint32_t rate = 22050, bytes = rate * 2;
    std::ofstream out(file, std::ios::binary);
    // Bytes go out in host order, which matches WAV's little-endian fields on a little-endian
    // machine.
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    const std::string zeros(bytes, '\0');
    out.write(zeros.data(), bytes);
}

struct Audio : ::testing::Test {
    void SetUp() override {
        writeSilence(dir / "beep.wav");
        assets = Assets::fromManifest(dir.path(),
                                      {{"sounds", {{"Sounds/beep", {{"file", "beep.wav"}}}}}});
    }
    void TearDown() override { unsetenv("SDL_AUDIODRIVER"); }
    plum::test::TempFolder dir{"plum-audio"};
    Assets assets = Assets::fromManifest(".", nlohmann::json::object());
    Log log{false};
    const SoundClip beep{"Sounds/beep"};
};

TEST_F(Audio, EachSourcePlaysItsClipOnItsOwnChannelAndOneShotsTakeTheRest) {
    // SDL reads this variable when it opens audio, so it has to be set before MixerAudio is
    // constructed.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    MixerAudio audio;
    ASSERT_TRUE(audio.hasDevice()) << "the dummy audio driver should open";
    audio.connect(assets, log);
    EXPECT_TRUE(log.all().empty());

    audio.playClip(0, beep, 1, true);
    audio.playClip(1, beep, 0.5f, false);
    const int first = audio.channelOf(0), second = audio.channelOf(1);
    EXPECT_NE(first, second);
    EXPECT_TRUE(Mix_Playing(first));
    EXPECT_TRUE(Mix_Playing(second));
    // A volume of -1 only queries the channel. Half of the mixer's maximum of 128 is 64.
    EXPECT_EQ(Mix_Volume(second, -1), MIX_MAX_VOLUME / 2);

    // One-shots never cut a source's clip, even when there are more of them than channels.
    for (int i = 0; i < MixerAudio::kChannels + 4; ++i) audio.playOneShot(0, beep, 0.25f);
    EXPECT_TRUE(Mix_Playing(first));
    EXPECT_TRUE(Mix_Playing(second));
    // Channel -1 counts all playing channels: the one-shots fill the unreserved ones, and the two
    // source clips add 2. The one-second sound is long enough to be still playing here.
    EXPECT_EQ(Mix_Playing(-1), MixerAudio::kChannels - MixerAudio::kReservedChannels + 2);

    audio.stopClip(0);
    EXPECT_FALSE(Mix_Playing(first));
    EXPECT_TRUE(Mix_Playing(second));
}

// The page opens the device only after its first frame: before that nothing is opened or
// played and nothing is said; once opened, sounds play as usual.
TEST_F(Audio, AnOpeningLeftForLaterStartsOnlyWhenAskedFor) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    MixerAudio audio(MixerAudio::Opening::Later);
    audio.connect(assets, log);
    audio.playClip(0, beep, 1, true);
    audio.playOneShot(1, beep, 1);
    audio.stopAll();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the device was opened before open()";
    EXPECT_TRUE(log.all().empty());

    audio.open();
    ASSERT_TRUE(audio.hasDevice());
    audio.playClip(0, beep, 1, true);
    EXPECT_TRUE(Mix_Playing(audio.channelOf(0)));
    EXPECT_TRUE(log.all().empty());
}

TEST_F(Audio, WithoutADeviceItIsSilentAndSaysSoOnce) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    MixerAudio audio;
    EXPECT_FALSE(audio.hasDevice());
    audio.connect(assets, log);
    audio.playClip(0, beep, 1, true);
    audio.playOneShot(0, beep, 1);
    audio.stopClip(0);
    // Three requests were made without a device, yet only one line may appear.
    ASSERT_EQ(log.all().size(), 1u);
    EXPECT_NE(log.all()[0].find("No audio device"), std::string::npos);
}

TEST_F(Audio, AMissingDeviceFoundAfterConnectingIsSaidOnce) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    MixerAudio audio;
    // Connecting comes before hasDevice() here, the reverse of the test above, so the message must
    // appear in either order and still only once.
    audio.connect(assets, log);  // before the opening is known to have failed
    EXPECT_FALSE(audio.hasDevice());
    audio.playOneShot(0, beep, 1);
    ASSERT_EQ(log.all().size(), 1u);
    EXPECT_NE(log.all()[0].find("No audio device"), std::string::npos);
}

TEST_F(Audio, AClipThatCannotBeFoundIsReportedOnceAndSkipped) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    MixerAudio audio;
    ASSERT_TRUE(audio.hasDevice());
    audio.connect(assets, log);
    // The same missing clip is requested three times, but only the first request may log, and none
    // may occupy a channel.
    for (int i = 0; i < 3; ++i) audio.playOneShot(0, SoundClip{"Sounds/missing"}, 1);
    EXPECT_EQ(log.all().size(), 1u);
    EXPECT_EQ(Mix_Playing(-1), 0);
}

// What reaches the speakers, recorded by SDL's disk audio driver: the 16-bit samples of a
// run in which `play` starts sounds of the game's own assets.
struct Recorded {
    std::vector<Sint16> samples;
    int peak() const {
        int p = 0;
        for (Sint16 s : samples) p = std::max(p, std::abs(static_cast<int>(s)));
        return p;
    }
    // Samples at full scale: where a sum that did not fit was cut off.
    long clipped() const {
        return std::count_if(samples.begin(), samples.end(),
                             [](Sint16 s) { return s >= 32767 || s <= -32767; });
    }
};

template <class Play>
Recorded record(const std::filesystem::path& file, Play play) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    {
        MixerAudio audio;
        if (!audio.hasDevice()) return {};
        int frequency = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&frequency, &format, &channels);
        EXPECT_EQ(format, AUDIO_S16SYS);
        const Assets game = Assets::load(test::sourceDir() / "assets");
        Log log{false};
        audio.connect(game, log);
        play(audio);
        SDL_Delay(600);  // the disk driver writes as a device plays: in real time
        EXPECT_TRUE(log.all().empty());
    }
    unsetenv("SDL_DISKAUDIOFILE");
    std::ifstream in(file, std::ios::binary);
    Recorded r;
    for (Sint16 s; in.read(reinterpret_cast<char*>(&s), sizeof s);) r.samples.push_back(s);
    return r;
}

// MAX BET plays the button sound twice in the same instant, and the reel loop starts: the
// mix of the three never runs past full scale, while one sound alone keeps its level.
TEST_F(Audio, SoundsPlayedTogetherNeverClipTheMixedOutput) {
    const SoundClip button{"Sounds/button"}, reel{"Sounds/reel_0"};
    const Recorded alone = record(dir / "alone.raw", [&](MixerAudio& a) {
        a.playOneShot(0, button, 1);
    });
    if (alone.samples.empty()) GTEST_SKIP() << "SDL has no disk audio driver here";
    const Recorded together = record(dir / "together.raw", [&](MixerAudio& a) {
        a.playClip(0, reel, 1, true);
        a.playOneShot(0, button, 1);
        a.playOneShot(0, button, 1);
    });
    // The button sound peaks at half of full scale: alone it comes out at that level.
    EXPECT_NEAR(alone.peak(), 16384, 1200);
    EXPECT_EQ(alone.clipped(), 0);
    EXPECT_EQ(together.clipped(), 0) << "of " << together.samples.size() << " samples";
    EXPECT_GT(together.peak(), 30000);  // as loud as fits, not everything made quieter
}

}  // namespace
}  // namespace plum::sdl
