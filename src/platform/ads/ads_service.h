#pragma once
// The banner and interstitial advert service: one bottom banner for the whole run and one
// interstitial at a time. Operations return at once; loads, openings and closings arrive
// later as events, delivered on the main thread by the stage's service pump. An owner that
// goes away first hands the service empty events (or destroys the interstitial).
#include <functional>
#include <string>

namespace plum {

// The five events of a banner or an interstitial.
struct AdEvents {
    std::function<void()> loaded;
    std::function<void(const std::string& message)> failedToLoad;
    std::function<void()> opened;
    std::function<void()> closed;
    std::function<void()> leftApplication;
};

// What a load asks the network for: keywords, test devices and targeting. The game asks
// for none of them, so the request is empty.
struct AdRequest {};

enum class BannerSize { FullWidth };  // full screen width, height chosen by the service
enum class BannerPosition { Bottom };

class AdsService {
public:
    virtual ~AdsService() = default;
    // Prepares the service; `done` runs once when it is ready (its result is not reported).
    virtual void initialize(std::function<void()> done) = 0;
    // Creates the banner view (replacing any earlier one) with its events.
    virtual void createBanner(const std::string& unit, BannerSize size, BannerPosition position,
                              AdEvents events) = 0;
    // Loads the banner; the outcome arrives as loaded or failed.
    virtual void loadBanner(const AdRequest& request) = 0;
    // Creates a new interstitial (replacing any earlier one) with its events.
    virtual void createInterstitial(const std::string& unit, AdEvents events) = 0;
    virtual void loadInterstitial(const AdRequest& request) = 0;
    // Whether an interstitial exists and has loaded: a query, answered at once.
    virtual bool isInterstitialLoaded() const = 0;
    // Shows the loaded interstitial over the game; opened, then closed when dismissed.
    virtual void showInterstitial() = 0;
    // Forgets the interstitial; its events no longer arrive.
    virtual void destroyInterstitial() = 0;
};

}  // namespace plum
