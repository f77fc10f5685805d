#pragma once
// The game's wrapper around the banner and interstitial advert service, a component on the
// controller's own node: one bottom banner requested at creation, and one interstitial at
// a time that a closing popup may show. Every event is written to the debug log.
#include <functional>
#include <memory>
#include <string>

#include "platform/ads/ads_service.h"
#include "runtime/node.h"
#include "services/ad_units.h"

namespace plum {

class AdsController : public Component {
public:
    AdsController(AdsService& service, AdUnits units)
        : service_(service), units_(std::move(units)) {}

    // Off: popups do not offer its interstitial (the node's active flag counts too).
    bool enabled = true;

    // Requests the banner; called once from the controller's creation hook.
    void InitAds();
    void RequestBanner();
    void RequestInterstitial();
    AdRequest createAdRequest() const { return {}; }
    bool IsInterstitialLoaded() const;
    // Shows the loaded interstitial and runs `callback` once it has closed; with none
    // loaded, runs `callback` at once and starts loading a fresh one.
    void ShowInterstitial(std::function<void()> callback);

    // Initialises the service once, then asks for the first interstitial, so that a popup
    // closing later has one to show.
    void onStart() override;

    void HandleAdLoaded();
    void HandleAdFailedToLoad(const std::string& message);
    void HandleAdOpened();
    void HandleAdClosed();
    void HandleAdLeftApplication();
    void HandleInterstitialLoaded();
    void HandleInterstitialFailedToLoad(const std::string& message);
    void HandleInterstitialOpened();
    void HandleInterstitialClosed();
    void HandleInterstitialLeftApplication();

    // Whether the bottom advert banner and an interstitial exist at the service, which
    // keeps their views. (Game::bannerView is another thing: the promotion's container.)
    bool bannerView = false;
    bool interstitial = false;

private:
    // The five events of a banner or interstitial, bound to four handlers of this component.
    // A handler of this component as a service callback; it does nothing once the component
    // is gone, since the service may outlive it.
    template <auto Handler, class... Args>
    std::function<void(Args...)> bound();
    template <auto Loaded, auto Failed, auto Opened, auto Closed, auto Left>
    AdEvents events();
    void log(const std::string& line);

    AdsService& service_;
    AdUnits units_;
    std::function<void()> _callback;
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace plum
