#include "app/app_services.h"

#ifdef PLUM_WITH_SDL_PICTURES
#include "platform/picture/sdl_picture_codec.h"
#endif

namespace plum {

namespace {

std::unique_ptr<PictureCodec> pictureCodec() {
#ifdef PLUM_WITH_SDL_PICTURES
    return std::make_unique<SdlPictureCodec>();
#else
    return std::make_unique<NoPictureCodec>();
#endif
}

// The scheduler's file in the data folder. One that cannot be used costs the reminders'
// keeping across runs, not the game: they are kept in memory for this run instead.
std::unique_ptr<NotificationStore> notificationStore(const std::filesystem::path& dataFolder,
                                                     Log& log) {
    try {
        return NotificationStore::open(dataFolder / NotificationStore::FILE_NAME, &log);
    } catch (const NotificationStoreError& e) {
        log.write(std::string("Notifications kept in memory for this run: ") + e.what());
        return NotificationStore::open(":memory:", &log);
    }
}

}  // namespace

const std::vector<std::string>& AppServices::names() {
    static const std::vector<std::string> list = {"ads",    "rewarded", "games", "notifications",
                                                  "bridge", "http",     "system"};
    return list;
}

AppServices::AppServices(ServicePump& pump, const WallClock& clock, Log& log,
                         const std::filesystem::path& dataFolder,
                         const std::filesystem::path& cacheFolder,
                         const CurlHttpOptions& httpOptions)
    : ads(pump),
      rewarded(pump),
      games(pump),
      notifications(notificationStore(dataFolder, log), pump, clock),
      bridge(&log),
      http(pump, httpOptions),
      system(localeFromEnvironment(), cacheFolder),
      pictures(pictureCodec()) {}

GameServices AppServices::forGame() {
    return {ads, rewarded, games, notifications, bridge, http, system, *pictures};
}

void AppServices::showAdverts(Node& layer, Vec2 frame, float bannerHeight, bool autoplay) {
    advertScreen = std::make_unique<AdvertScreen>(layer, frame, bannerHeight, autoplay);
    ads.attachScreen(advertScreen.get());
    rewarded.attachScreen(advertScreen.get());
}

SteeredService* AppServices::steered(const std::string& name) {
    if (name == "ads") return &ads;
    if (name == "rewarded") return &rewarded;
    if (name == "games") return &games;
    if (name == "notifications") return &notifications;
    if (name == "bridge") return &bridge;
    if (name == "http") return &http;
    if (name == "system") return &system;
    return nullptr;
}

}  // namespace plum
