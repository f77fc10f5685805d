// The text forms of saved values: integers, booleans, date-times and the reel entry. Each
// reader takes any text; what it accepts is within range and writes back to a text that
// reads as the same value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/rules/machine.h"
#include "game/saved_values.h"
#include "runtime/date_time.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (const auto number = plum::parseDecimalInt(text)) {
        if (plum::parseDecimalInt(std::to_string(*number)) != number) abort();
    }
    const bool flag = plum::parseBool(text, false);
    if (flag == plum::parseBool(text, true)) {
        // Read as a boolean: written back in title case it reads the same.
        if (plum::parseBool(plum::formatBool(flag), !flag) != flag) abort();
    }
    if (const auto t = plum::parseGeneralDateTime(text)) {
        if (*t < 0 || *t >= plum::END_TICKS) abort();
        if (plum::parseGeneralDateTime(plum::formatGeneralDateTime(*t)) != t) abort();
    }
    if (const auto t = plum::parseIso(text)) {
        if (plum::parseIso(plum::formatIso(*t)) != t) abort();
    }
    const int lengths[] = {22, 22, 22};
    const plum::ReelStops stops = plum::parseReelEntry(text, lengths);
    for (std::size_t reel = 0; reel < stops.size(); ++reel)
        if (stops[reel] < 0 || stops[reel] >= lengths[reel]) abort();
    if (plum::parseReelEntry(plum::formatReelEntry(stops), lengths) != stops) abort();
    return 0;
}
