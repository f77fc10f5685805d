#pragma once
// The ad-unit identifiers the ad network issued for this deployment: the bottom banner and
// the interstitial. They come from the settings file's "ads" section.
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace plum {

struct AdUnits {
    std::string banner_unit;
    std::string interstitial_unit;
};

// Reads the "ads" section of the settings; throws std::runtime_error naming the missing key
// when one is absent or not a non-empty text.
AdUnits adUnitsFrom(const nlohmann::json& settings);

}  // namespace plum
