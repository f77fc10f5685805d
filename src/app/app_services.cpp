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

AppServices::AppServices(ServicePump& pump, const std::filesystem::path& cacheFolder,
                         const CurlHttpOptions& httpOptions)
    : ads(pump),
      rewarded(pump),
      games(pump),
      http(pump, httpOptions),
      system(localeFromEnvironment(), cacheFolder),
      pictures(pictureCodec()) {}

GameServices AppServices::forGame() {
    return {ads, rewarded, games, notifications, bridge, http, system, *pictures};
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
