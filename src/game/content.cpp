/*
 * Turns JSON text into a filled GameContent, checking each value's type before it is read.
 * parseContent takes the keys one by one, with clipAt serving the five single sounds, and the
 * first bad or absent key ends the parse with a ContentError, so a caller never gets a partly
 * filled result.
 */
#include "game/content.h"

#include <nlohmann/json.hpp>

namespace plum {

namespace {

SoundClip clipAt(const nlohmann::json& j, const char* key, const std::string& file) {
    auto it = j.find(key);
    // The type test comes before get, which would throw the JSON library's own exception on a
    // number or null instead of ContentError.
    if (it == j.end() || !it->is_string() || it->get<std::string>().empty())
        throw ContentError(file + ": \"" + key + "\" must be a sound resource path");
    return {it->get<std::string>()};
}

}  // namespace

GameContent parseContent(std::string_view text, const std::string& file) {
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // check turns into a ContentError.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object())
        throw ContentError("the content file " + file + " is not a JSON object");

    GameContent c;
    c.buttonSound = clipAt(j, "buttonSound", file);
    c.stopSound = clipAt(j, "stopSound", file);
    c.winSound = clipAt(j, "winSound", file);
    c.loseSound = clipAt(j, "loseSound", file);
    c.creditSound = clipAt(j, "creditSound", file);
    auto reels = j.find("reelSound");
    if (reels == j.end() || !reels->is_array() || reels->empty())
        throw ContentError(file + ": \"reelSound\" must be a non-empty list of sound paths");
    for (const auto& clip : *reels) {
        if (!clip.is_string() || clip.get<std::string>().empty())
            throw ContentError(file + ": \"reelSound\" holds an entry that is not a sound path");
        c.reelSound.push_back({clip.get<std::string>()});
    }
    auto id = j.find("androidGameId");
    if (id == j.end() || !id->is_string())
        throw ContentError(file + ": \"androidGameId\" must be a text");
    c.androidGameId = id->get<std::string>();
    auto test = j.find("enableTestMode");
    if (test == j.end() || !test->is_boolean())
        throw ContentError(file + ": \"enableTestMode\" must be true or false");
    c.enableTestMode = test->get<bool>();
    return c;
}

}  // namespace plum
