/*
 * Takes a banner and an interstitial through their requests and turns the service's events into
 * log lines and state changes. The service reports back through bound handlers. Its initialisation
 * callback requests the first interstitial, and a close destroys the shown one and requests the
 * next. A failed load destroys it without a retry, so none is loaded until RequestInterstitial
 * runs again.
 */
#include "services/ads_controller.h"

#include "runtime/log.h"
#include "runtime/stage.h"

namespace plum {

template <auto Handler, class... Args>
std::function<void(Args...)> AdsController::bound() {
    // The weak pointer expires when alive_ goes with the component, so a late event is dropped
    // before the raw this is used.
    return [this, alive = std::weak_ptr<const bool>(alive_)](Args... args) {
        if (alive.lock()) (this->*Handler)(args...);
    };
}

template <auto Loaded, auto Failed, auto Opened, auto Closed, auto Left>
AdEvents AdsController::events() {
    return {bound<Loaded>(), bound<Failed, const std::string&>(), bound<Opened>(), bound<Closed>(),
            bound<Left>()};
}

void AdsController::log(const std::string& line) {
    // Without a stage the line is dropped, so handlers can still run.
    if (stage()) stage()->log().write(line);
}

void AdsController::InitAds() {
    RequestBanner();
}

void AdsController::onStart() {
    service_.initialize(bound<&AdsController::RequestInterstitial>());
}

void AdsController::RequestBanner() {
    log("RequestBanner");
    service_.createBanner(
        units_.banner_unit, BannerSize::FullWidth, BannerPosition::Bottom,
        events<&AdsController::HandleAdLoaded, &AdsController::HandleAdFailedToLoad,
               &AdsController::HandleAdOpened, &AdsController::HandleAdClosed,
               &AdsController::HandleAdLeftApplication>());
    bannerView = true;
    service_.loadBanner(createAdRequest());
}

void AdsController::RequestInterstitial() {
    service_.createInterstitial(
        units_.interstitial_unit,
        events<&AdsController::HandleInterstitialLoaded,
               &AdsController::HandleInterstitialFailedToLoad,
               &AdsController::HandleInterstitialOpened, &AdsController::HandleInterstitialClosed,
               &AdsController::HandleInterstitialLeftApplication>());
    interstitial = true;
    service_.loadInterstitial(createAdRequest());
}

bool AdsController::IsInterstitialLoaded() const {
    // The flag is tested first, so the service is not asked about an interstitial that was never
    // created or is already destroyed.
    return interstitial && service_.isInterstitialLoaded();
}

void AdsController::ShowInterstitial(std::function<void()> callback) {
    if (IsInterstitialLoaded()) {
        service_.showInterstitial();
        _callback = std::move(callback);
        return;
    }
    // With nothing ready the caller goes on at once. This callback is not stored, so a later close
    // cannot run it a second time.
    if (callback) callback();
    service_.destroyInterstitial();
    interstitial = false;
    RequestInterstitial();
}

void AdsController::HandleAdLoaded() {
    log("HandleAdLoaded event received.");
}

void AdsController::HandleAdFailedToLoad(const std::string& message) {
    log("HandleFailedToReceiveAd event received with message: " + message);
}

void AdsController::HandleAdOpened() {
    log("HandleAdOpened event received");
}

void AdsController::HandleAdClosed() {
    log("HandleAdClosed event received");
}

void AdsController::HandleAdLeftApplication() {
    log("HandleAdLeftApplication event received");
}

void AdsController::HandleInterstitialLoaded() {
    log("HandleInterstitialLoaded event received.");
}

void AdsController::HandleInterstitialFailedToLoad(const std::string& message) {
    log("HandleInterstitialFailedToLoad event received with message: " + message);
    service_.destroyInterstitial();
    interstitial = false;
}

void AdsController::HandleInterstitialOpened() {
    log("HandleInterstitialOpened event received");
}

// The stored callback is kept; the next ShowInterstitial that shows one replaces it.
void AdsController::HandleInterstitialClosed() {
    log("HandleInterstitialClosed event received");
    // The closed interstitial is destroyed and its flag cleared before the callback runs, so
    // IsInterstitialLoaded is false inside it; the next load starts after it returns.
    service_.destroyInterstitial();
    interstitial = false;
    if (_callback) _callback();
    RequestInterstitial();
}

void AdsController::HandleInterstitialLeftApplication() {
    log("HandleInterstitialLeftApplication event received");
}

}  // namespace plum
