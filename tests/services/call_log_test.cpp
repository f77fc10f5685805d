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

// A stand-in left running records into a window of its latest calls: the oldest go first,
// and the answer says how many went since the last take.
TEST(CallLog, KeepsAWindowOfTheLatestCalls) {
    CallLog log;
    const int calls = 3 * static_cast<int>(CallLog::kKeptCalls) + 5;
    for (int i = 0; i < calls; ++i) log.record("pause", {{"n", i}});
    EXPECT_EQ(log.peek().size(), CallLog::kKeptCalls);
    EXPECT_EQ(log.dropped(), static_cast<std::size_t>(calls) - CallLog::kKeptCalls);
    const json taken = log.take();
    ASSERT_EQ(taken.size(), CallLog::kKeptCalls);
    EXPECT_EQ(taken.front()["n"], calls - static_cast<int>(CallLog::kKeptCalls));
    EXPECT_EQ(taken.back()["n"], calls - 1);
    EXPECT_EQ(log.dropped(), 0u);
    log.record("resume");
    EXPECT_EQ(log.take(), json::parse(R"([{"call": "resume"}])"));
}

}  // namespace
}  // namespace plum
