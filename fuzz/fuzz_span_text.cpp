// The constant span text the reward countdowns cut from: any span, negative and huge ones
// included, forms a text of the promised shape, and both cuts stay within it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "rewards/span_text.h"

namespace {

bool isDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

// "-"? (days ".")? hh:mm:ss ("." seven digits)?, with each figure in its range.
void checkShape(plum::Ticks span, const std::string& text) {
    std::size_t at = 0;
    if (span < 0) {
        if (text.empty() || text[0] != '-') abort();
        at = 1;
    }
    const std::size_t dot = text.find('.', at);
    const std::size_t colon = text.find(':', at);
    if (colon == std::string::npos) abort();
    if (dot != std::string::npos && dot < colon) {
        // Days only from one day on, with no leading zero.
        if (dot == at || text[at] == '0') abort();
        for (std::size_t i = at; i < dot; ++i)
            if (!isDigit(text[i])) abort();
        at = dot + 1;
    }
    if (text.size() < at + 8) abort();
    for (const std::size_t i : {0, 1, 3, 4, 6, 7})
        if (!isDigit(text[at + i])) abort();
    if (text[at + 2] != ':' || text[at + 5] != ':') abort();
    if ((text[at] - '0') * 10 + (text[at + 1] - '0') > 23) abort();
    if (text[at + 3] > '5' || text[at + 6] > '5') abort();
    at += 8;
    if (at == text.size()) {
        if (span % plum::TICKS_PER_SECOND != 0) abort();
        return;
    }
    // The fraction only when the span is not a whole number of seconds.
    if (span % plum::TICKS_PER_SECOND == 0) abort();
    if (text.size() != at + 8 || text[at] != '.') abort();
    for (std::size_t i = at + 1; i < text.size(); ++i)
        if (!isDigit(text[i])) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Each 8 bytes of the input is one span; a short tail is padded with zeros.
    for (std::size_t offset = 0; offset < size; offset += 8) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, data + offset, size - offset < 8 ? size - offset : 8);
        const auto span = static_cast<plum::Ticks>(bits);

        const std::string text = plum::formatSpan(span);
        checkShape(span, text);
        // The rows take the first 8 characters and 5 from index 3: there must be that many.
        const std::string hours = plum::hoursCountdown(span);
        const std::string minutes = plum::minutesCountdown(span);
        if (hours.size() != 8 || minutes.size() != 5) abort();
        if (text.compare(0, 8, hours) != 0 || text.compare(3, 5, minutes) != 0) abort();
        // A span and its negation differ only by the sign (the most negative has no negation).
        if (span != INT64_MIN && span != 0) {
            const std::string opposite = plum::formatSpan(-span);
            const std::string& longer = span < 0 ? text : opposite;
            const std::string& shorter = span < 0 ? opposite : text;
            if (longer != "-" + shorter) abort();
        }
    }
    return 0;
}
