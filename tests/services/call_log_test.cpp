/*
 * Drives one CallLog through recording, peeking and taking, and compares the taken JSON array
 * whole, so the order, the "call" key and the arguments set beside it are all checked.
 */
#include "platform/call_log.h"

#include <gtest/gtest.h>

namespace plum {
namespace {

using json = nlohmann::json;

TEST(CallLog, RecordsCallsWithTheirArgumentsInOrderAndHandsThemOverOnce) {
    CallLog log;
    EXPECT_EQ(log.take(), json::array());
    log.record("load_banner");
    log.record("post_score", {{"score", 1280}, {"leaderboard", "lb"}});
    // Peeking leaves the entries in place, so the take that follows still finds both.
    EXPECT_EQ(log.peek().size(), 2u);
    EXPECT_EQ(log.take(), json::parse(R"([{"call": "load_banner"},
        {"call": "post_score", "score": 1280, "leaderboard": "lb"}])"));
    EXPECT_EQ(log.take(), json::array());
}

}  // namespace
}  // namespace plum
