#include "platform/sdl/window_place.h"

#include <nlohmann/json.hpp>

namespace plum::sdl {

std::optional<WindowPlace> parseWindowPlace(const std::string& text, std::string& why) {
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!j.is_object()) {
        why = "not a JSON object";
        return std::nullopt;
    }
    WindowPlace p;
    for (auto [key, field] : {std::pair{"x", &p.x}, std::pair{"y", &p.y},
                              std::pair{"width", &p.width}, std::pair{"height", &p.height}}) {
        const auto it = j.find(key);
        if (it == j.end() || !it->is_number_integer()) {
            why = std::string("no whole number \"") + key + "\"";
            return std::nullopt;
        }
        // An unsigned number past the signed range would read as a small or negative one.
        const bool past =
            it->is_number_unsigned() &&
            it->get<unsigned long long>() > static_cast<unsigned long long>(kMaxWindowSide);
        const auto value = past ? 0LL : it->get<long long>();
        if (past || value < -kMaxWindowSide || value > kMaxWindowSide) {
            why = std::string("\"") + key + "\" is out of range";
            return std::nullopt;
        }
        *field = static_cast<int>(value);
    }
    if (const auto it = j.find("fullscreen"); it != j.end()) {
        if (!it->is_boolean()) {
            why = "\"fullscreen\" is not true or false";
            return std::nullopt;
        }
        p.fullscreen = it->get<bool>();
    }
    if (p.width < kMinWindowWidth || p.height < kMinWindowHeight) {
        why = "a size below the window's smallest";
        return std::nullopt;
    }
    return p;
}

std::string formatWindowPlace(const WindowPlace& p) {
    const nlohmann::json j{{"x", p.x},
                           {"y", p.y},
                           {"width", p.width},
                           {"height", p.height},
                           {"fullscreen", p.fullscreen}};
    return j.dump() + "\n";
}

}  // namespace plum::sdl
