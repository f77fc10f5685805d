#include "platform/sdl/mixer_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/sdl/audio_drivers.h"
#include "runtime/assets.h"
#include "runtime/log.h"
#include "runtime/regular_file.h"

namespace plum::sdl {

namespace {

// Far larger than any of the game's short sounds; a larger file is not one of ours.
constexpr std::size_t kLargestSoundFile = std::size_t{32} << 20;
// The group tag of the channels one-shots may take.
constexpr int kOneShotGroup = 1;

int mixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// Headroom against clipping. SDL_mixer adds its channels into 16-bit samples and saturates
// where they sum past full scale: the button sound played twice at once (MAX BET) over the
// reel loop does. So every clip is loaded at a quarter of its level, which lets up to four
// full-scale sounds sum exactly, and the mix is brought back up after: by four where that
// fits, and by less, at once, where it would run past full scale, the gain then returning to
// four over a few tenths of a second.
constexpr int kHeadroom = 4;
// The loudest sample the gain lets through, a little under full scale, so a peak brought
// down to it never reads as one cut off at full scale.
constexpr float kCeiling = 32000.0f;
constexpr float kRelease = 0.1f;  // of the way back to full gain, per mixed buffer

struct Limiter {
    float gain = 1;  // of the headroom's kHeadroom, 0 to 1
};
Limiter limiter;  // touched only on the audio thread

void bringBackUp(void* /*unused*/, Uint8* stream, int bytes) {
    auto* samples = reinterpret_cast<Sint16*>(stream);
    const int n = bytes / static_cast<int>(sizeof(Sint16));
    int peak = 0;
    for (int i = 0; i < n; ++i) peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    const float fits = peak == 0 ? 1.0f : kCeiling / (static_cast<float>(peak) * kHeadroom);
    limiter.gain = std::min({1.0f, fits, limiter.gain + (1 - limiter.gain) * kRelease});
    const float scale = limiter.gain * kHeadroom;
    for (int i = 0; i < n; ++i)
        samples[i] = static_cast<Sint16>(std::lround(static_cast<float>(samples[i]) * scale));
}

// Whether the device mixes in 16-bit samples of this machine's order, the form the headroom
// is made for; in any other the clips keep their level and SDL_mixer's sum is left as it is.
bool mixesInS16() {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    return Mix_QuerySpec(&frequency, &format, &channels) != 0 && format == AUDIO_S16SYS;
}

// A clip loaded in the device's format, taken down to its share of the headroom.
void lowerForHeadroom(Mix_Chunk& chunk) {
    auto* samples = reinterpret_cast<Sint16*>(chunk.abuf);
    const Uint32 n = chunk.alen / sizeof(Sint16);
    for (Uint32 i = 0; i < n; ++i) samples[i] = static_cast<Sint16>(samples[i] / kHeadroom);
}

// Opens the device and sets its channels up; the reason on failure. Runs on its own thread
// while the main thread prepares the first frame, or on the main thread where threads
// cannot be made; nothing else uses the mixer until then.
std::string openDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return SDL_GetError();
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        std::string error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return error;
    }
    Mix_AllocateChannels(MixerAudio::kChannels);
    Mix_ReserveChannels(MixerAudio::kReservedChannels);
    Mix_GroupChannels(MixerAudio::kReservedChannels, MixerAudio::kChannels - 1, kOneShotGroup);
    if (mixesInS16()) {
        limiter = Limiter{};
        Mix_SetPostMix(bringBackUp, nullptr);
    }
    return {};
}

}  // namespace

MixerAudio::MixerAudio(Opening opening) {
    if (opening == Opening::Now) open();
}

void MixerAudio::open() {
    if (openingStarted_) return;
    openingStarted_ = true;
    // Here, before the opening's thread: SDL's hints are not to be set beside other threads.
    chooseAudioDrivers();
    opening_ = SDL_CreateThread(
        [](void* self) {
            auto* audio = static_cast<MixerAudio*>(self);
            audio->openingError_ = openDevice();
            SDL_AtomicSet(&audio->openingDone_, 1);
            return 0;
        },
        "audio open", this);
    if (!opening_) {
        // Where there are no threads (the browser page), the device opens here.
        openingError_ = openDevice();
        SDL_AtomicSet(&openingDone_, 1);
    }
}

MixerAudio::~MixerAudio() {
    log_ = nullptr;  // the log may be gone already; nothing more is said
    if (!openingStarted_) return;
    finishOpening();
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_SetPostMix(nullptr, nullptr);
    for (auto& [path, c] : chunks_)
        if (c) Mix_FreeChunk(c);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudio::finishOpening() {
    if (SDL_AtomicGet(&openingDone_) == 2) return;  // taken already
    if (opening_) SDL_WaitThread(opening_, nullptr);
    opening_ = nullptr;
    SDL_AtomicSet(&openingDone_, 2);
    error_ = openingError_;
    open_ = error_.empty();
    if (!open_ && log_) log_->write("No audio device (" + error_ + "): the game plays silent");
    if (open_) Mix_MasterVolume(mixerVolume(master_));
}

bool MixerAudio::ready() {
    if (!openingStarted_) return false;
    if (SDL_AtomicGet(&openingDone_) == 1) finishOpening();
    return open_;
}

bool MixerAudio::hasDevice() {
    open();
    finishOpening();
    return open_;
}

void MixerAudio::connect(const Assets& assets, Log& log) {
    assets_ = &assets;
    log_ = &log;
    // Said when the opening ends, if it has not yet.
    if (SDL_AtomicGet(&openingDone_) == 2 && !open_)
        log.write("No audio device (" + error_ + "): the game plays silent");
}

Mix_Chunk* MixerAudio::chunk(const SoundClip& clip) {
    if (!ready() || !assets_ || !clip) return nullptr;
    if (auto it = chunks_.find(clip.path); it != chunks_.end()) return it->second;
    Mix_Chunk* c = nullptr;
    if (const auto file = assets_->soundFile(clip.path)) {
        // Only a regular file: a FIFO in its place would hold the frame that plays it.
        const ReadFile read = readRegularFile(*file, kLargestSoundFile);
        if (read.bytes) {
            SDL_RWops* in =
                SDL_RWFromConstMem(read.bytes->data(), static_cast<int>(read.bytes->size()));
            c = in ? Mix_LoadWAV_RW(in, 1) : nullptr;
        }
        if (!read.bytes)
            log_->write("Cannot load sound " + clip.path + ": " + file->string() + " " +
                        read.error);
        else if (!c)
            log_->write("Cannot load sound " + clip.path + ": " + Mix_GetError());
        else if (mixesInS16())
            lowerForHeadroom(*c);
    } else {
        log_->write("Unknown sound " + clip.path);
    }
    chunks_.emplace(clip.path, c);
    return c;
}

int MixerAudio::channelOf(int source) {
    if (auto it = reserved_.find(source); it != reserved_.end()) return it->second;
    const int next = static_cast<int>(reserved_.size());
    const int channel = next < kReservedChannels ? next : std::abs(source) % kReservedChannels;
    reserved_.emplace(source, channel);
    return channel;
}

void MixerAudio::playOneShot(int /*source*/, const SoundClip& clip, float volume) {
    Mix_Chunk* c = chunk(clip);
    if (!c) return;
    int channel = Mix_GroupAvailable(kOneShotGroup);
    if (channel < 0) {
        channel = Mix_GroupOldest(kOneShotGroup);
        Mix_HaltChannel(channel);
    }
    if (channel < 0) return;
    // The volume is set before the sound starts, so it never sounds at another level.
    Mix_Volume(channel, mixerVolume(volume));
    Mix_PlayChannel(channel, c, 0);
}

void MixerAudio::playClip(int source, const SoundClip& clip, float volume, bool loop) {
    Mix_Chunk* c = chunk(clip);
    if (!c) return;
    const int channel = channelOf(source);
    Mix_HaltChannel(channel);
    Mix_Volume(channel, mixerVolume(volume));
    Mix_PlayChannel(channel, c, loop ? -1 : 0);
}

void MixerAudio::stopClip(int source) {
    if (!ready()) return;
    Mix_HaltChannel(channelOf(source));
}

}  // namespace plum::sdl

namespace plum::sdl {

void MixerAudio::stopAll() {
    if (!ready()) return;
    Mix_HaltChannel(-1);
}

// The mixer's own master volume scales every channel, those playing now included; a device
// still opening takes it once open.
void MixerAudio::setMasterVolume(float volume) {
    master_ = std::clamp(volume, 0.0f, 1.0f);
    if (ready()) Mix_MasterVolume(mixerVolume(master_));
}

}  // namespace plum::sdl
