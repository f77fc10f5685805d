#include "platform/sdl/mixer_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "runtime/assets.h"
#include "runtime/log.h"

namespace plum::sdl {

namespace {

// The group tag of the channels one-shots may take.
constexpr int kOneShotGroup = 1;

int mixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// Opens the device and sets its channels up; the reason on failure. Runs on its own thread
// while the main thread prepares the first frame; nothing else uses the mixer until then.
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
    return {};
}

}  // namespace

MixerAudio::MixerAudio() {
    opening_ = SDL_CreateThread(
        [](void* self) {
            auto* audio = static_cast<MixerAudio*>(self);
            audio->openingError_ = openDevice();
            SDL_AtomicSet(&audio->openingDone_, 1);
            return 0;
        },
        "audio open", this);
    if (!opening_) {
        openingError_ = SDL_GetError();
        SDL_AtomicSet(&openingDone_, 1);
    }
}

MixerAudio::~MixerAudio() {
    log_ = nullptr;  // the log may be gone already; nothing more is said
    finishOpening();
    if (!open_) return;
    Mix_HaltChannel(-1);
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
}

bool MixerAudio::ready() {
    if (SDL_AtomicGet(&openingDone_) == 1) finishOpening();
    return open_;
}

bool MixerAudio::hasDevice() {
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
        c = Mix_LoadWAV(file->string().c_str());
        if (!c) log_->write("Cannot load sound " + clip.path + ": " + Mix_GetError());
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

}  // namespace plum::sdl
