/*
 * Builds the outside services of one run and gives them to the game and to automation. The
 * constructor creates them all, the game gets them through forGame, and steered finds one by name.
 * A build without PLUM_WITH_SDL_PICTURES gets NoPictureCodec, and a notifications file that cannot
 * be opened is replaced by a store in memory. The advert screen comes later, through showAdverts,
 * and is shared by the ads and rewarded services.
 */
#include "app/app_services.h"

#ifdef PLUM_WITH_SDL_PICTURES
#include "platform/picture/sdl_picture_codec.h"
#endif

namespace plum {

namespace {

// The choice is made at compile time, under the same condition as the codec's include above.
std::unique_ptr<PictureCodec> pictureCodec() {
#ifdef PLUM_WITH_SDL_PICTURES
    return std::make_unique<SdlPictureCodec>();
#else
    return std::make_unique<NoPictureCodec>();
#endif
}

// The six achievements as the games service lists them, biggest first.
std::vector<GamesAchievement> achievementsOf(const GameServiceIds& ids) {
    return {{ids.achievement_triple_7, "Triple Seven", "Images/item_2"},
            {ids.achievement_triple_3bar, "Triple 3 Bar", "Images/item_3"},
            {ids.achievement_triple_2bar, "Triple 2 Bar", "Images/item_4"},
            {ids.achievement_triple_1bar, "Triple 1 Bar", "Images/item_5"},
            {ids.achievement_triple_cherry, "Triple Cherry", "Images/item_1"},
            {ids.achievement_super_cherry, "Super Cherry", "Images/item_1"}};
}

// The scheduler's file in the data folder. One that cannot be used costs the reminders'
// keeping across runs, not the game: they are kept in memory for this run instead.
std::unique_ptr<NotificationStore> notificationStore(const std::filesystem::path& dataFolder,
                                                     Log& log) {
    // Only NotificationStoreError leads to the store in memory. Another exception, or a failure of
    // the second open, leaves through the constructor.
    try {
        return NotificationStore::open(dataFolder / NotificationStore::FILE_NAME, &log);
    } catch (const NotificationStoreError& e) {
        log.write(std::string("Notifications kept in memory for this run: ") + e.what());
        return NotificationStore::open(":memory:", &log);
    }
}

}  // namespace

// The names are spelled as in steered, so a new service must be added in both places.
const std::vector<std::string>& AppServices::names() {
    static const std::vector<std::string> list = {"ads",    "rewarded", "games", "notifications",
                                                  "bridge", "http",     "system"};
    return list;
}

// Members are initialised in the order the class declares them: pictures must stay before
// pictureCache, which takes the codec it points to. The games service's time function holds a
// reference to the clock, so the clock must outlive it.
AppServices::AppServices(ServicePump& pump, BackgroundWork& background, const WallClock& clock,
                         Log& log, const Where& where, const GameServiceIds& ids,
                         const HttpOptions& httpOptions)
    : ads(pump),
      rewarded(pump),
      games(pump, {where.dataFolder / "games.sqlite", achievementsOf(ids),
                   [&clock] { return clock.now(); }, where.window, &log}),
      notifications(notificationStore(where.dataFolder, log), pump, clock),
      bridge(&log),
      http(makeMachineHttpClient(pump, httpOptions)),
      system(localeFromEnvironment()),
      pictures(pictureCodec()),
      pictureCache(where.cacheFolder, *pictures, background) {}

GameServices AppServices::forGame(PictureCache* otherCache) {
    return {ads,    rewarded, games,     notifications,
            bridge, *http,    system,    *pictures,
            otherCache ? *otherCache : pictureCache};
}

// The sum does not tell which store wrote; a caller compares it with an earlier value.
std::int64_t AppServices::storeWrites() const {
    return notifications.storeChanges() + games.record().changes() +
           static_cast<std::int64_t>(pictureCache.storesEnded());
}

// This object owns the screen and the two services get plain pointers to it, so whoever replaces
// the screen must attach the new one to both.
void AppServices::showAdverts(Node& layer, Vec2 frame, float bannerHeight, bool autoplay) {
    advertScreen = std::make_unique<AdvertScreen>(layer, frame, bannerHeight, autoplay);
    ads.attachScreen(advertScreen.get());
    rewarded.attachScreen(advertScreen.get());
}

// Names match exactly, case included. The pointers lead to services this object owns, so they last
// no longer than it does.
SteeredService* AppServices::steered(const std::string& name) {
    if (name == "ads") return &ads;
    if (name == "rewarded") return &rewarded;
    if (name == "games") return &games;
    if (name == "notifications") return &notifications;
    if (name == "bridge") return &bridge;
    if (name == "http") return http.get();
    if (name == "system") return &system;
    return nullptr;
}

}  // namespace plum
