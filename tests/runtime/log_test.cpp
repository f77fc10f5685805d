/*
 * Checks that a log hands each kept line to takeNew once, while all and contains still see lines
 * already taken, until newer ones push them out of a window of kKeptLines.
 */
#include "runtime/log.h"

#include <gtest/gtest.h>

#include <string>

namespace plum {
namespace {

TEST(Log, HandsOverEachLineOnce) {
    Log log(false);
    log.write("OnFreeCredits");
    log.write("RequestBanner");
    EXPECT_EQ(log.takeNew(), (std::vector<std::string>{"OnFreeCredits", "RequestBanner"}));
    log.write("OnLeaderBoard");
    EXPECT_EQ(log.takeNew(), std::vector<std::string>{"OnLeaderBoard"});
    EXPECT_TRUE(log.takeNew().empty());
    EXPECT_TRUE(log.contains("RequestBanner"));
    // A line matches only as a whole; a prefix is not enough.
    EXPECT_FALSE(log.contains("Request"));
}

// A long run keeps a window of the latest lines: the oldest go, whether handed over or not.
TEST(Log, KeepsAWindowOfTheLatestLines) {
    Log log(false);
    const std::size_t lines = 3 * Log::kKeptLines + 5;
    log.write("first");
    EXPECT_EQ(log.takeNew().size(), 1u);
    for (std::size_t i = 1; i < lines; ++i) log.write("line " + std::to_string(i));
    EXPECT_EQ(log.all().size(), Log::kKeptLines);
    EXPECT_FALSE(log.contains("first"));
    EXPECT_EQ(log.all().back(), "line " + std::to_string(lines - 1));
    const auto fresh = log.takeNew();
    ASSERT_EQ(fresh.size(), Log::kKeptLines);
    EXPECT_EQ(fresh.front(), "line " + std::to_string(lines - Log::kKeptLines));
    log.write("after");
    EXPECT_EQ(log.takeNew(), std::vector<std::string>{"after"});
}

}  // namespace
}  // namespace plum
