/*
 * Copies both identifiers out of the settings after checking them, so a bad entry stops the read
 * with its key named.
 */
#include "services/ad_units.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace plum {

AdUnits adUnitsFrom(const nlohmann::json& settings) {
    auto section = settings.find("ads");
    if (section == settings.end() || !section->is_object())
        throw std::runtime_error("settings: \"ads\" must be an object of ad-unit identifiers");
    auto text = [&](const char* key) {
        auto it = section->find(key);
        // The type test comes before get, which would throw the library's own error for a value
        // that is not text.
        if (it == section->end() || !it->is_string() || it->get<std::string>().empty())
            throw std::runtime_error(std::string("settings: \"ads\".\"") + key +
                                     "\" must be a non-empty text");
        return it->get<std::string>();
    };
    return {text("banner_unit"), text("interstitial_unit")};
}

}  // namespace plum
