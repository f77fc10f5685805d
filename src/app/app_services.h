#pragma once
// The outside services of one run, as a player meets them on this machine: the stand-ins,
// steered by the automation "service" op, and the real web client. The notifications are kept
// in the data folder; the bridge writes its calls to the log. In a window the games service
// asks the player to sign in and addresses open in the desktop's opener; headless, neither.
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
#ifdef __EMSCRIPTEN__
#include "platform/web/browser_picture_cache.h"
#include "platform/web/fetch_http_client.h"
#else
#include "platform/http/curl_http_client.h"
#endif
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

// The web client of the machine the program runs on: libcurl on the desktop, the browser's
// fetch in the page.
// The same for the picture cache: files in the cache folder, kept by the browser in the page.
#ifdef __EMSCRIPTEN__
using PlatformHttpClient = FetchHttpClient;
using PlatformPictureCache = BrowserPictureCache;
#else
using PlatformHttpClient = CurlHttpClient;
using PlatformPictureCache = FilePictureCache;
#endif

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

    StandInAds ads;
    StandInRewarded rewarded;
    StandInGames games;
    StandInNotifications notifications;
    RecordingBridge bridge;
    PlatformHttpClient http;
    RecordingSystem system;
    std::unique_ptr<PictureCodec> pictures;
    PlatformPictureCache pictureCache;
    std::unique_ptr<AdvertScreen> advertScreen;
};

}  // namespace plum
