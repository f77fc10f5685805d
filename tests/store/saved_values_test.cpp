/*
 * Checks the text forms of booleans and reel positions: what the formatters write, and how the
 * parsers answer unreadable text with a fallback or with all zeros.
 */
#include "game/saved_values.h"

#include <gtest/gtest.h>

namespace {

using plum::ReelStops;

TEST(SavedBool, WritesTitleCaseAndReadsAnyCase) {
    EXPECT_EQ(plum::formatBool(true), "True");
    EXPECT_EQ(plum::formatBool(false), "False");
    // Each row is text, fallback, expected. Readable text gets the opposite fallback, so "True"
    // with false must give true; for other text the expected result is the fallback itself.
    const std::vector<std::tuple<std::string, bool, bool>> cases{
        {"True", false, true},   {"TRUE", false, true},   {"true", false, true},
        {"False", true, false},  {"fALSE", true, false},  {"", true, true},
        {"yes", false, false},   {"1", false, false},     {" True", false, false},
        {"True ", false, false}, {"Truee", false, false}, {"Tru", true, true},
    };
    for (const auto& [text, fallback, expected] : cases) {
        EXPECT_EQ(plum::parseBool(text, fallback), expected) << '"' << text << '"';
    }
}

TEST(ReelEntry, ReadsThreePositionsOnTheirStrips) {
    // Positions count from 0, so 25 is the last one on the strip of 26. One bad part turns all
    // three to zero.
    const std::array<int, 3> lengths{26, 10, 5};
    const ReelStops none{0, 0, 0};
    const std::vector<std::pair<std::string, ReelStops>> cases{
        {"3|7|2", {3, 7, 2}},
        {"25|9|4", {25, 9, 4}},
        {"0|0|0", none},
        {"1|2|3|junk", {1, 2, 3}},  // parts after the third are ignored
        {"1|2|3|", {1, 2, 3}},
        {"26|0|0", none},  // off the first strip
        {"0|10|0", none},  // off the second, shorter strip
        {"0|0|5", none},
        {"-1|0|0", none},
        {"1|2", none},
        {"1||3", none},
        {"1|2|x", none},
        {"1|2|3 ", none},
        {"", none},
        {"1,2,3", none},
        {"99999999999|0|0", none},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(plum::parseReelEntry(text, lengths), expected) << '"' << text << '"';
    }
}

TEST(ReelEntry, WritesWhatItReads) {
    const ReelStops stops{4, 11, 20};
    EXPECT_EQ(plum::formatReelEntry(stops), "4|11|20");
    // All three strips need 26 here, since 11 and 20 would be off strips of 10 and 5.
    const std::array<int, 3> lengths{26, 26, 26};
    EXPECT_EQ(plum::parseReelEntry(plum::formatReelEntry(stops), lengths), stops);
}

}  // namespace
