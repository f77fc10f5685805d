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

}  // namespace

const std::vector<std::string>& AppServices::names() {
    static const std::vector<std::string> list = {"ads",    "rewarded", "games", "notifications",
                                                  "bridge", "http",     "system"};
    return list;
}

AppServices::AppServices(ServicePump& pump, const WallClock& clock, Log& log,
                         const std::filesystem::path& dataFolder,
                         const std::filesystem::path& cacheFolder)
    : ads(pump),
      rewarded(pump),
      games(pump),
      notifications(NotificationStore::open(dataFolder / NotificationStore::FILE_NAME, &log), pump,
                    clock),
      bridge(&log),
      system(localeFromEnvironment(), cacheFolder),
      pictures(pictureCodec()) {}

GameServices AppServices::forGame() {
    return {ads, rewarded, games, notifications, bridge, nullptr, system, *pictures};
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
