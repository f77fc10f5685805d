#pragma once
// The outside services of one run, as a player meets them on this machine: the stand-ins,
// steered by the automation "service" op, and the real web client of the build (libcurl on
// the desktop, the browser's fetch in the page). The notifications are kept in the data
// folder; the bridge writes its calls to the log. In a window the games service asks the
// player to sign in; headless, it does not. Addresses open where the host has an opener.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/game_context.h"
#include "platform/ads/stand_in_ads.h"
#include "platform/advert_screen.h"
#include "platform/bridge/recording_bridge.h"
#include "platform/games/stand_in_games.h"
#include "platform/http/steered_http_client.h"
#include "platform/notify/stand_in_notifications.h"
#include "platform/picture/file_picture_cache.h"
#include "platform/picture/picture_codec.h"
#include "platform/rewarded/stand_in_rewarded.h"
#include "platform/system/recording_system.h"
#include "runtime/log.h"
#include "runtime/wall_clock.h"
#include "services/game_service_ids.h"

namespace plum {

class BackgroundWork;
class ServicePump;

class AppServices {
public:
    // The names the "service" op knows, in the order they are listed.
    static const std::vector<std::string>& names();

    struct Where {
        std::filesystem::path cacheFolder;
        std::filesystem::path dataFolder;  // the notifications' and games service's files
        bool window = false;
    };
    // `background`: the work the picture cache reads, decodes, encodes and writes on.
    AppServices(ServicePump& pump, BackgroundWork& background, const WallClock& clock, Log& log,
                const Where& where, const GameServiceIds& ids, const HttpOptions& http);

    // The services as the game sees them; `pictureCache` (a test's) in place of the files
    // of the cache folder when given.
    GameServices forGame(PictureCache* pictureCache = nullptr);
    // Draws the advert stand-ins on `layer` from now on (see AdvertScreen).
    void showAdverts(Node& layer, Vec2 frame, float bannerHeight, bool autoplay);
    // The stand-in of a name, or null for an unknown name.
    SteeredService* steered(const std::string& name);
    // What the stores beside the preferences (the reminders, the games service's record, the
    // picture cache) have written so far: a count that only grows, so a host that copies
    // the files somewhere lasting sees when to copy them again.
    std::int64_t storeWrites() const;

    StandInAds ads;
    StandInRewarded rewarded;
    StandInGames games;
    StandInNotifications notifications;
    RecordingBridge bridge;
    std::unique_ptr<SteeredHttpClient> http;
    RecordingSystem system;
    std::unique_ptr<PictureCodec> pictures;
    FilePictureCache pictureCache;
    std::unique_ptr<AdvertScreen> advertScreen;
};

}  // namespace plum
