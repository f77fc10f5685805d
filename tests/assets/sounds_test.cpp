// The sounds in assets/: their WAV format, their lengths and the seams of the reel loops.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "asset_files.h"

namespace {

using plum::assets_test::assetsDir;
using plum::assets_test::loadManifest;
using plum::assets_test::readBytes;

struct Wav {
    int format = 0;  // 1 = integer PCM
    int channels = 0;
    int rate = 0;  // samples per second
    int bits = 0;
    std::vector<int> samples;  // 16-bit values, when bits is 16
};

std::uint32_t little(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b[at + i];
    return v;
}

// The fmt and data chunks of a RIFF WAVE file; other chunks are skipped.
std::optional<Wav> readWav(const std::vector<std::uint8_t>& b) {
    if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
        std::string(b.begin() + 8, b.begin() + 12) != "WAVE") {
        return std::nullopt;
    }
    Wav wav;
    bool haveData = false;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::string id(b.begin() + at, b.begin() + at + 4);
        const std::size_t length = little(b, at + 4, 4);
        const std::size_t body = at + 8;
        if (body + length > b.size()) return std::nullopt;
        if (id == "fmt " && length >= 16) {
            wav.format = little(b, body, 2);
            wav.channels = little(b, body + 2, 2);
            wav.rate = little(b, body + 4, 4);
            wav.bits = little(b, body + 14, 2);
        } else if (id == "data" && wav.bits == 16) {
            for (std::size_t i = 0; i + 1 < length; i += 2) {
                wav.samples.push_back(std::int16_t(little(b, body + i, 2)));
            }
            haveData = true;
        }
        at = body + length + (length & 1);
    }
    return haveData ? std::optional<Wav>(wav) : std::nullopt;
}

struct SoundCase {
    const char* path;
    double longestSeconds;  // what fits where the game plays it
    bool loops;
};

void PrintTo(const SoundCase& sound, std::ostream* out) {
    *out << sound.path;
}

// Every sound the game plays. The credit tick repeats every 0.1 s during a count-up, so it
// must be over before the next one.
const SoundCase kSounds[] = {
    {"Sounds/button", 0.3, false}, {"Sounds/stop", 0.4, false},   {"Sounds/win", 2.0, false},
    {"Sounds/lose", 1.0, false},   {"Sounds/credit", 0.1, false}, {"Sounds/reel_0", 2.0, true},
    {"Sounds/reel_1", 2.0, true},  {"Sounds/reel_2", 2.0, true},  {"Sounds/reel_3", 2.0, true},
};

// The WAV file of a sound resource, through the manifest.
std::optional<Wav> loadSound(const std::string& path) {
    const nlohmann::json manifest = loadManifest();
    if (!manifest.is_object() || !manifest.contains("sounds")) return std::nullopt;
    const auto& entry = manifest["sounds"].value(path, nlohmann::json());
    if (!entry.is_object()) return std::nullopt;
    return readWav(readBytes(assetsDir() / entry.value("file", "")));
}

class SoundTest : public ::testing::TestWithParam<SoundCase> {};

TEST_P(SoundTest, IsShort16BitMonoPcmAt22050Hz) {
    const auto wav = loadSound(GetParam().path);
    ASSERT_TRUE(wav) << "missing from the manifest or not a readable WAV file";
    EXPECT_EQ(wav->format, 1);
    EXPECT_EQ(wav->channels, 1);
    EXPECT_EQ(wav->rate, 22050);
    ASSERT_EQ(wav->bits, 16);
    ASSERT_FALSE(wav->samples.empty());
    EXPECT_LE(wav->samples.size(), GetParam().longestSeconds * 22050);
    EXPECT_GT(*std::max_element(wav->samples.begin(), wav->samples.end()), 3000)
        << "too quiet to hear";
}

// A loop joins its last sample to its first; that step must be no larger than the steps
// around it, or every repeat clicks.
TEST(SoundLoops, JoinWithoutAClick) {
    for (const SoundCase& sound : kSounds) {
        if (!sound.loops) continue;
        SCOPED_TRACE(sound.path);
        const auto wav = loadSound(sound.path);
        ASSERT_TRUE(wav && wav->samples.size() > 256);
        const std::vector<int>& s = wav->samples;
        int local = 0;
        for (std::size_t i = 0; i < 64; ++i) {
            local = std::max({local, std::abs(s[i + 1] - s[i]),
                              std::abs(s[s.size() - 1 - i] - s[s.size() - 2 - i])});
        }
        EXPECT_LE(std::abs(s.front() - s.back()), 2 * local + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Game, SoundTest, ::testing::ValuesIn(kSounds), [](const auto& info) {
    std::string name = info.param.path;
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
});

}  // namespace
