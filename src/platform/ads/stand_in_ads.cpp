/*
 * Keeps one record for the banner and one for the interstitial and moves them through created,
 * loading, loaded and shown. A load ends through finishLoad, called by set() or by an autoplay
 * timer, and its event is posted to the pump. Replacing or destroying an advert changes its
 * generation, which makes timers and events queued for the old one do nothing.
 */
#include "platform/ads/stand_in_ads.h"

#include "platform/advert_screen.h"
#include "runtime/service_pump.h"

namespace plum {

namespace {

// Runs an event if it is set, now: the stand-in is already on the main thread.
template <class F, class... Args>
void fire(const F& event, Args&&... args) {
    if (event) event(std::forward<Args>(args)...);
}

}  // namespace

// The record is captured by reference and reused by the next advert, so the number tells them
// apart: an event posted for generation 3 is dropped once the record holds 4.
template <class Event, class... Args>
void StandInAds::later(Advert& advert, Event AdEvents::*event, Args... args) {
    pump_.post([&advert, event, generation = advert.generation, args...] {
        if (advert.generation == generation) fire(advert.events.*event, args...);
    });
}

// Loads requested without a screen got no timer, so they get one now. A null screen or one without
// autoplay leaves them waiting for set().
void StandInAds::attachScreen(AdvertScreen* screen) {
    screen_ = screen;
    if (banner_.loading) loadLater(banner_, "banner");
    if (interstitial_.loading) loadLater(interstitial_, "interstitial");
}

void StandInAds::initialize(std::function<void()> done) {
    calls_.record("initialize");
    if (done) pump_.post(std::move(done));
}

void StandInAds::createBanner(const std::string& unit, BannerSize, BannerPosition,
                              AdEvents events) {
    calls_.record("create_banner",
                  {{"unit", unit}, {"size", "full_width"}, {"position", "bottom"}});
    // created_ is raised first, so the first advert gets 1 and not 0, the value an empty record
    // carries.
    banner_ = Advert{true, false, false, false, std::move(events), ++created_};
}

void StandInAds::loadBanner(const AdRequest&) {
    calls_.record("load_banner");
    if (!banner_.exists) return;
    banner_.loading = true;
    loadLater(banner_, "banner");
}

void StandInAds::loadLater(Advert& advert, const std::string& what) {
    if (!screen_ || !screen_->autoplay()) return;
    screen_->after(AdvertScreen::kLoadSeconds,
                   [this, &advert, what, generation = advert.generation] {
                       // set() may have ended this load before the delay ran out; the loading test
                       // then skips it.
                       if (advert.generation == generation && advert.loading)
                           finishLoad(advert, what, "loaded", nlohmann::json::object());
                   });
}

void StandInAds::createInterstitial(const std::string& unit, AdEvents events) {
    calls_.record("create_interstitial", {{"unit", unit}});
    interstitial_ = Advert{true, false, false, false, std::move(events), ++created_};
}

void StandInAds::loadInterstitial(const AdRequest&) {
    calls_.record("load_interstitial");
    // A loaded advert is kept; closing it clears loaded, after which the same advert can load
    // again.
    if (!interstitial_.exists || interstitial_.loaded) return;
    interstitial_.loading = true;
    loadLater(interstitial_, "interstitial");
}

bool StandInAds::isInterstitialLoaded() const {
    return interstitial_.exists && interstitial_.loaded;
}

void StandInAds::showInterstitial() {
    calls_.record("show_interstitial");
    if (!isInterstitialLoaded() || interstitial_.shown) return;
    // Set before the opened event, which fires inside this call, so its handler already sees the
    // advert as shown.
    interstitial_.shown = true;
    if (screen_) screen_->showInterstitial([this] { closeInterstitial(); });
    fire(interstitial_.events.opened);
}

void StandInAds::destroyInterstitial() {
    calls_.record("destroy_interstitial");
    if (screen_) screen_->hideInterstitial();
    // Back to generation 0, so a closed event still in the pump is dropped.
    interstitial_ = Advert{};
}

std::optional<std::string> StandInAds::set(const nlohmann::json& request) {
    if (!request.is_object() || request.empty())
        return "set takes an object with \"banner\", \"interstitial\" or \"close_interstitial\"";
    // The JSON library sorts object keys by default, so close_interstitial is applied before
    // interstitial in one request. Keys applied before a failing one stay applied.
    for (const auto& [key, value] : request.items()) {
        std::optional<std::string> error;
        if (key == "banner")
            error = finishLoad(banner_, key, value, request);
        else if (key == "interstitial")
            error = finishLoad(interstitial_, key, value, request);
        else if (key == "close_interstitial") {
            if (value != true) return "\"close_interstitial\" takes true";
            error = closeInterstitial();
        } else if (key != "message")
            return "unknown key \"" + key + "\"";
        if (error) return error;
    }
    return std::nullopt;
}

std::optional<std::string> StandInAds::finishLoad(Advert& advert, const std::string& what,
                                                  const nlohmann::json& outcome,
                                                  const nlohmann::json& request) {
    if (outcome != "loaded" && outcome != "failed")
        return "\"" + what + "\" takes \"loaded\" or \"failed\"";
    if (request.contains("message") && !request["message"].is_string())
        return "\"message\" must be a text";
    if (!advert.loading) return "no " + what + " load is pending";
    advert.loading = false;
    // The events run from the service pump, as a real service's would.
    if (outcome == "loaded") {
        // Queries see the load at once; the loaded event follows with the pump.
        advert.loaded = true;
        if (screen_ && &advert == &banner_) screen_->showBanner();
        later(advert, &AdEvents::loaded);
    } else {
        const std::string message = request.value("message", "");
        later(advert, &AdEvents::failedToLoad, message);
    }
    return std::nullopt;
}

std::optional<std::string> StandInAds::closeInterstitial() {
    if (!interstitial_.shown) return "no interstitial is on screen";
    interstitial_.shown = false;
    interstitial_.loaded = false;
    if (screen_) screen_->hideInterstitial();
    later(interstitial_, &AdEvents::closed);
    return std::nullopt;
}

}  // namespace plum
