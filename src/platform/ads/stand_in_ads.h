#pragma once
// The advert service a headless player meets: no real time, no network. Initialising
// completes on the next frame; each load waits until automation says how it ended
// ("set" {"banner": "loaded" | "failed", "message"?}, {"interstitial": ...}); a shown
// interstitial stays up until {"close_interstitial": true}. With a screen attached, the
// banner and the interstitial are drawn for the player, whose click on the interstitial's
// close button dismisses it; with autoplay, loads finish by themselves after a short delay.
#include "platform/ads/ads_service.h"
#include "platform/call_log.h"

namespace plum {

class AdvertScreen;
class ServicePump;

class StandInAds : public AdsService, public SteeredService {
public:
    explicit StandInAds(ServicePump& pump) : pump_(pump) {}

    void initialize(std::function<void()> done) override;
    void createBanner(const std::string& unit, BannerSize size, BannerPosition position,
                      AdEvents events) override;
    void loadBanner(const AdRequest&) override;
    void createInterstitial(const std::string& unit, AdEvents events) override;
    void loadInterstitial(const AdRequest&) override;
    bool isInterstitialLoaded() const override;
    void showInterstitial() override;
    void destroyInterstitial() override;

    // The screen to draw on (null: nothing is drawn); it must outlive its attachment.
    // Loads already pending start their autoplay delay from here.
    void attachScreen(AdvertScreen* screen);

    CallLog& calls() override { return calls_; }
    std::optional<std::string> set(const nlohmann::json& request) override;

    bool interstitialShown() const { return interstitial_.shown; }

private:
    struct Advert {
        bool exists = false;
        bool loading = false;
        bool loaded = false;
        bool shown = false;
        AdEvents events;
        int generation = 0;  // which creation: a late event of a replaced advert is dropped
    };
    std::optional<std::string> finishLoad(Advert& advert, const std::string& what,
                                          const nlohmann::json& outcome,
                                          const nlohmann::json& request);
    std::optional<std::string> closeInterstitial();
    // Runs `event` of `advert` in the next pump, unless the advert was replaced meanwhile.
    template <class Event, class... Args>
    void later(Advert& advert, Event AdEvents::*event, Args... args);

    // With autoplay, the pending load of `advert` finishes loaded after a short delay.
    void loadLater(Advert& advert, const std::string& what);

    ServicePump& pump_;
    AdvertScreen* screen_ = nullptr;
    CallLog calls_;
    Advert banner_;
    Advert interstitial_;
    int created_ = 0;
};

}  // namespace plum
