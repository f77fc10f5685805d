#pragma once
// The outside services of one run, as a player meets them on this machine: the headless
// stand-ins (also behind the window for now), steered by the automation "service" op, and
// the real web client.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/game.h"
#include "platform/ads/stand_in_ads.h"
#include "platform/bridge/recording_bridge.h"
#include "platform/games/stand_in_games.h"
#include "platform/http/curl_http_client.h"
#include "platform/notify/stand_in_notifications.h"
#include "platform/picture/picture_codec.h"
#include "platform/rewarded/stand_in_rewarded.h"
#include "platform/system/recording_system.h"

namespace plum {

class ServicePump;

class AppServices {
public:
    // The names the "service" op knows, in the order they are listed.
    static const std::vector<std::string>& names();

    AppServices(ServicePump& pump, const std::filesystem::path& cacheFolder,
                const CurlHttpOptions& http);

    GameServices forGame();
    // The stand-in of a name, or null for an unknown name.
    SteeredService* steered(const std::string& name);

    StandInAds ads;
    StandInRewarded rewarded;
    StandInGames games;
    StandInNotifications notifications;
    RecordingBridge bridge;
    CurlHttpClient http;
    RecordingSystem system;
    std::unique_ptr<PictureCodec> pictures;
};

}  // namespace plum
