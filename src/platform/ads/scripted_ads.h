#pragma once
// A test double of the advert service: records every call and keeps the events it was
// handed, so a test delivers any event at any time; `loaded` is what isInterstitialLoaded
// answers.
#include "platform/ads/ads_service.h"
#include "platform/call_log.h"

namespace plum {

class ScriptedAds : public AdsService {
public:
    void initialize(std::function<void()> done) override {
        calls.record("initialize");
        initialized = std::move(done);
    }
    void createBanner(const std::string& unit, BannerSize, BannerPosition,
                      AdEvents events) override {
        calls.record("create_banner",
                     {{"unit", unit}, {"size", "full_width"}, {"position", "bottom"}});
        banner = std::move(events);
    }
    void loadBanner(const AdRequest&) override { calls.record("load_banner"); }
    void createInterstitial(const std::string& unit, AdEvents events) override {
        calls.record("create_interstitial", {{"unit", unit}});
        interstitial = std::move(events);
    }
    void loadInterstitial(const AdRequest&) override { calls.record("load_interstitial"); }
    bool isInterstitialLoaded() const override { return loaded; }
    void showInterstitial() override { calls.record("show_interstitial"); }
    void destroyInterstitial() override {
        calls.record("destroy_interstitial");
        interstitial = {};
    }

    CallLog calls;
    std::function<void()> initialized;
    AdEvents banner;
    AdEvents interstitial;
    bool loaded = false;
};

}  // namespace plum
