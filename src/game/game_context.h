#pragma once
// What the program hands the controller when it makes it: the store, the content values,
// the deployment's identifiers and the outside services. Only src/app/ fills it in.
#include <string>

#include "game/content.h"
#include "services/ad_units.h"
#include "services/game_service_ids.h"

namespace plum {

class AdsService;
class EncryptedPrefs;
class GamesService;
class HttpClient;
class NotificationScheduler;
class PictureCache;
class PictureCodec;
class PlatformBridge;
class RewardedService;
class SystemServices;

// The outside services, each behind its interface in src/platform/<service>/. Only the
// program (src/app/) picks the implementations; they outlive the stage and deliver their
// later answers through the stage's service pump.
struct GameServices {
    AdsService& ads;  // banner and interstitial
    RewardedService& rewarded;
    GamesService& games;
    NotificationScheduler& notifications;
    PlatformBridge& bridge;
    HttpClient& http;
    SystemServices& system;
    const PictureCodec& pictures;  // decodes downloaded pictures
    PictureCache& pictureCache;    // keeps them between runs
};

// What the controller is given by the program that makes it.
struct GameContext {
    EncryptedPrefs& prefs;
    const GameContent& content;
    const GameServiceIds& serviceIds;
    const AdUnits& adUnits;
    GameServices services;
    // The promotion service's scheme, host and port ("https://127.0.0.1:8443"); empty when
    // the deployment has none, and then no banner is ever asked for.
    std::string promotionHost;
    // The scheme of the store's links ("market") that a banner's "DOWNLOAD" may open beside
    // web pages; empty: web pages only.
    std::string storeScheme;
    // The store page "RATE NOW" opens on a desktop (an https:// address); empty: the phone
    // store's own address, REVIEW_URL_ANDROID.
    std::string storePage;
};

}  // namespace plum
