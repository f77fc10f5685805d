/*
 * Reads a window's place from JSON text, writes it back as text, and fits a place to the displays
 * present. Parsing refuses bad text instead of repairing it and knows nothing of the desktop, so a
 * place it accepts may still lie off every display; fitPlace is what brings it back.
 */
#include "platform/sdl/window_place.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace plum::sdl {

std::optional<WindowPlace> parseWindowPlace(const std::string& text, std::string& why) {
    // With exceptions off, malformed text yields a discarded value, which is not an object, so it
    // takes the same exit as valid JSON of another type.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!j.is_object()) {
        why = "not a JSON object";
        return std::nullopt;
    }
    WindowPlace p;
    for (auto [key, field] : {std::pair{"x", &p.x}, std::pair{"y", &p.y},
                              std::pair{"width", &p.width}, std::pair{"height", &p.height}}) {
        const auto it = j.find(key);
        // A number written with a fraction, such as 540.0, is refused too.
        if (it == j.end() || !it->is_number_integer()) {
            why = std::string("no whole number \"") + key + "\"";
            return std::nullopt;
        }
        // An unsigned number past the signed range would read as a small or negative one.
        const bool past =
            it->is_number_unsigned() &&
            it->get<unsigned long long>() > static_cast<unsigned long long>(kMaxWindowSide);
        const auto value = past ? 0LL : it->get<long long>();
        // Negative values pass here because a display may lie left of or above the origin; a
        // negative width or height is caught by the smallest-size check below.
        if (past || value < -kMaxWindowSide || value > kMaxWindowSide) {
            why = std::string("\"") + key + "\" is out of range";
            return std::nullopt;
        }
        *field = static_cast<int>(value);
    }
    // This key may be absent, which leaves the window not fullscreen.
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

WindowPlace fitPlace(const WindowPlace& kept, const std::vector<DesktopArea>& desktop,
                     FrameExtents frame) {
    // Without displays there is nothing to fit to, and front() below needs at least one.
    if (desktop.empty()) return kept;
    // The window with its frame, as the desktop sees it.
    const long long left = static_cast<long long>(kept.x) - frame.left;
    const long long top = static_cast<long long>(kept.y) - frame.top;
    const long long right = static_cast<long long>(kept.x) + kept.width + frame.right;
    const long long bottom = static_cast<long long>(kept.y) + kept.height + frame.bottom;
    const DesktopArea* best = nullptr;
    long long bestOverlap = 0;
    for (const DesktopArea& a : desktop) {
        const long long w = std::min<long long>(right, a.x + a.width) - std::max<long long>(left, a.x);
        const long long h =
            std::min<long long>(bottom, a.y + a.height) - std::max<long long>(top, a.y);
        // Both sides must be positive, since two negative gaps would multiply into a positive
        // area. On a tie the earlier display stays.
        if (w > 0 && h > 0 && w * h > bestOverlap) {
            bestOverlap = w * h;
            best = &a;
        }
    }
    const DesktopArea& area = best ? *best : desktop.front();
    WindowPlace p = kept;
    // The outer max lets the smallest size win over the display's. The size is settled before the
    // position, whose limits depend on it. On an area 1040 high with a 30 top frame, a kept height
    // of 1200 becomes 1010, and y can then only be 30.
    p.width = std::max(kMinWindowWidth,
                       std::min(kept.width, area.width - frame.left - frame.right));
    p.height = std::max(kMinWindowHeight,
                        std::min(kept.height, area.height - frame.top - frame.bottom));
    // The place's range on this display; a display smaller than the smallest window keeps
    // the window's top left corner on it.
    auto within = [](int wanted, int low, int high) { return std::max(low, std::min(wanted, high)); };
    const int lowX = area.x + frame.left;
    const int highX = std::max(lowX, area.x + area.width - frame.right - p.width);
    const int lowY = area.y + frame.top;
    const int highY = std::max(lowY, area.y + area.height - frame.bottom - p.height);
    if (best) {
        p.x = within(kept.x, lowX, highX);
        p.y = within(kept.y, lowY, highY);
    } else {
        // Centring leaves the frame out of account; the clamp then shifts the window if its frame
        // would stick out.
        p.x = within(area.x + (area.width - p.width) / 2, lowX, highX);
        p.y = within(area.y + (area.height - p.height) / 2, lowY, highY);
    }
    return p;
}

std::string formatWindowPlace(const WindowPlace& p) {
    const nlohmann::json j{{"x", p.x},
                           {"y", p.y},
                           {"width", p.width},
                           {"height", p.height},
                           {"fullscreen", p.fullscreen}};
    // The library sorts the keys by name, so the text does not follow the order above; parsing
    // looks them up by key and does not mind.
    return j.dump() + "\n";
}

}  // namespace plum::sdl
