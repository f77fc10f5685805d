#include "platform/sdl/rich_text.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <string>

namespace plum::sdl {

namespace {

std::optional<int> hexByte(std::string_view two) {
    int value = 0;
    const auto [ptr, ec] = std::from_chars(two.data(), two.data() + two.size(), value, 16);
    // Parsing stops at the first character that is no hex digit, so without the end check "1G"
    // would pass as 1.
    if (ec != std::errc() || ptr != two.data() + two.size()) return std::nullopt;
    return value;
}

// "#RRGGBB" or "#RRGGBBAA".
std::optional<Color> parseColor(std::string_view v) {
    if (v.size() != 7 && v.size() != 9) return std::nullopt;
    if (v[0] != '#') return std::nullopt;
    int channels[4] = {0, 0, 0, 255};
    // Pairs start at 1, 3, 5 and, in the longer form, 7; otherwise alpha stays 255. "#FF800080"
    // gives 255, 128, 0 and an alpha of about 0.5.
    for (std::size_t i = 0; i * 2 + 1 < v.size(); ++i) {
        const auto byte = hexByte(v.substr(1 + i * 2, 2));
        if (!byte) return std::nullopt;
        channels[i] = *byte;
    }
    return Color::rgb255(channels[0], channels[1], channels[2],
                         static_cast<float>(channels[3]) / 255.0f);
}

// A decimal number as std::from_chars reads one (no leading space or plus sign, no hex
// form), read with strtof: the browser build's C++ library has no from_chars for floats.
std::optional<float> parseSize(std::string_view v) {
    if (v.empty() || std::isspace(static_cast<unsigned char>(v[0])) || v[0] == '+' ||
        v.find_first_of("xX") != std::string_view::npos)
        return std::nullopt;
    const std::string text(v);
    char* end = nullptr;
    errno = 0;
    const float value = std::strtof(text.c_str(), &end);
    if (errno == ERANGE || end != text.c_str() + text.size() || !(value > 0)) return std::nullopt;
    return value;
}

// Both stacks start with the base entry and pop() leaves it there, so back() is valid throughout.
// As they are separate, closing a size opened before a colour leaves that colour in force.
struct Parser {
    std::vector<float> sizes;
    std::vector<Color> colors;
    std::vector<TextRun> runs;

    void emit(std::string_view text) {
        if (text.empty()) return;
        const float size = sizes.back();
        const Color color = colors.back();
        // Extending the last run keeps neighbours distinct even when a tag sets what is already in
        // force or comes back as text.
        if (!runs.empty() && runs.back().size == size && runs.back().color == color) {
            runs.back().text.append(text);
        } else {
            runs.push_back({std::string(text), size, color});
        }
    }

    // The base entry stays: a closing tag with nothing open is text.
    template <class T>
    static bool pop(std::vector<T>& stack) {
        if (stack.size() < 2) return false;
        stack.pop_back();
        return true;
    }

    // Applies the tag between '<' and '>'; false when it is not a tag this markup knows
    // in this place.
    bool apply(std::string_view tag) {
        if (tag == "/size") return pop(sizes);
        if (tag == "/color") return pop(colors);
        if (tag.starts_with("size=")) {
            const auto size = parseSize(tag.substr(5));
            if (!size) return false;
            sizes.push_back(*size);
            return true;
        }
        if (tag.starts_with("color=")) {
            const auto color = parseColor(tag.substr(6));
            if (!color) return false;
            colors.push_back(*color);
            return true;
        }
        return false;
    }
};

}  // namespace

std::vector<TextRun> parseRichText(std::string_view text, float baseSize, Color baseColor,
                                   bool markup) {
    Parser p{{baseSize}, {baseColor}, {}};
    if (!markup) {
        p.emit(text);
        return p.runs;
    }
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t open = text.find('<', pos);
        if (open == std::string_view::npos) break;
        const std::size_t close = text.find('>', open + 1);
        if (close == std::string_view::npos) break;
        const std::string_view tag = text.substr(open + 1, close - open - 1);
        // A '<' inside the would-be tag starts the next candidate instead.
        const std::size_t inner = tag.find('<');
        if (inner != std::string_view::npos) {
            // With open at 1 and inner at 1, three characters go out and pos becomes 3, exactly on
            // the inner '<'.
            p.emit(text.substr(pos, open + 1 + inner - pos));
            pos = open + 1 + inner;
            continue;
        }
        p.emit(text.substr(pos, open - pos));
        if (!p.apply(tag)) p.emit(text.substr(open, close - open + 1));
        pos = close + 1;
    }
    // The rest after the last tag, or from an unmatched '<' on; emit() skips it when empty.
    p.emit(text.substr(pos));
    return p.runs;
}

}  // namespace plum::sdl
